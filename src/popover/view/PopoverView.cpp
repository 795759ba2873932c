/*
 * Assembles the popover as one column of sections, from the header, problem and update strips and
 * search field, through pins, folder chips, the link list or its empty state and the review card,
 * down to the footer, and forwards their clicks to MenuContent. MenuContent's signals for list,
 * library, folder, query and review changes rebuild or show sections. Each change that can alter
 * the column's height ends in refit, which fixes the widget's height to the layout's size hint.
 * setHeightLimit passes the space a screen leaves to the list, and an optional notice host is kept
 * placed over the popover's bottom.
 */
#include "popover/view/PopoverView.h"

#include "base/Defaults.h"
#include "capture/CaptureController.h"
#include "design/DesignStyle.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "media/SiteIconImages.h"
#include "popover/MenuContent.h"
#include "popover/view/EmptyState.h"
#include "popover/view/FolderChip.h"
#include "popover/view/PinTile.h"
#include "popover/view/PopoverFooter.h"
#include "popover/view/PopoverHeader.h"
#include "popover/view/PopoverList.h"
#include "popover/view/PopoverSearch.h"
#include "popover/view/ReviewCard.h"
#include "popover/view/UpdateStrip.h"
#include "store/LinkStore.h"
#include "toasts/Problems.h"
#include "toasts/view/NoticeHost.h"
#include "widgets/MoveToMenu.h"
#include "widgets/ProblemStrip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Opacity of the background fill drawn over the translucent window.
constexpr float kBackgroundOpacity = 0.93f;

// A full-width line of the separator colour, 1 point high.
class Divider final : public QWidget
{
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Look(this)(DS::line));
    }
};

// Settings that change what the rows, cards or header draw.
bool redraws(const QString& key)
{
    // Keys of settings after whose change the whole popover repaints.
    static const QStringList keys{QStringLiteral("showSiteIcons"), QStringLiteral("showUnreadDots"),
                                  QStringLiteral("autoSort"), QStringLiteral("accent")};
    return keys.contains(key);
}

bool reviewKey(const QString& key)
{
    // Keys of settings after whose change the review card is checked again.
    static const QStringList keys{QStringLiteral("reviewAskDone"), QStringLiteral("pluckCount"),
                                  QStringLiteral("firstPluckAt")};
    return keys.contains(key);
}

} // namespace

PopoverView::PopoverView(MenuContent& content, const Motion& motion, SiteIconImages* icons, QWidget* parent)
    : QWidget(parent), m_content(content), m_motion(motion), m_icons(icons)
{
    setFixedWidth(DS::Style::popover.width);
    // With a translucent window, paintEvent's fill is the only background.
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_header = new PopoverHeader(this);
    m_header->setObjectName(QStringLiteral("header"));
    m_layout->addWidget(m_header);

    m_problem = new ProblemStrip(this);
    m_problem->setObjectName(QStringLiteral("problemStrip"));
    m_layout->addWidget(m_problem);
    // The store reports problems until followProblems switches the source.
    connect(&m_content.store(), &LinkStore::problemChanged, this, &PopoverView::updateProblem);

    m_update = new UpdateStrip(this);
    m_update->setObjectName(QStringLiteral("updateStrip"));
    m_layout->addWidget(m_update);
    connect(m_update, &QAbstractButton::clicked, &m_content, &MenuContent::update);

    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(DS::Space::padding, 0, DS::Space::padding, 0);
    m_search = new PopoverSearch(searchRow);
    m_search->setObjectName(QStringLiteral("search"));
    searchLayout->addWidget(m_search);
    m_layout->addWidget(searchRow);
    // MenuContent sees each key first; only an answer of Handled keeps it from the text field.
    m_search->setKeyHandler([this](QKeyEvent* event) {
        return m_content.key(event->key(), event->modifiers()) == MenuContent::KeyAnswer::Handled;
    });
    connect(m_search, &PopoverSearch::textEdited, &m_content, &MenuContent::setQuery);
    connect(m_search, &PopoverSearch::submitted, &m_content, &MenuContent::submit);
    // Focusing the popover lands in the search field.
    setFocusProxy(m_search);

    m_pinStrip = new QWidget(this);
    m_pinStrip->setObjectName(QStringLiteral("pinStrip"));
    auto* pins = new QHBoxLayout(m_pinStrip);
    pins->setContentsMargins(DS::Space::padding, DS::Space::inset, DS::Space::padding, 0);
    pins->setSpacing(DS::Space::controlGap);
    m_layout->addWidget(m_pinStrip);

    m_chipArea = new QScrollArea(this);
    m_chipArea->setObjectName(QStringLiteral("chipRow"));
    m_chipArea->setFrameShape(QFrame::NoFrame);
    m_chipArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipArea->setWidgetResizable(true);
    // The height matches the chip strip's top margin, one chip and its bottom margin, so the strip
    // never needs to scroll vertically.
    m_chipArea->setFixedHeight(DS::Space::inset + int(DS::Style::folderChip.height) + DS::Space::controlGap);
    m_chipArea->setAutoFillBackground(false);
    m_chipArea->viewport()->setAutoFillBackground(false);
    // The keys belong to the search field, also after a chip was clicked; a plain wheel scrolls the chips
    // sideways, as most mice have no sideways wheel.
    m_chipArea->setFocusPolicy(Qt::NoFocus);
    // eventFilter turns wheel events on this viewport into sideways scrolling.
    m_chipArea->viewport()->installEventFilter(this);
    // Made without a parent; setWidget below gives the scroll area ownership of it.
    m_chipStrip = new QWidget;
    auto* chips = new QHBoxLayout(m_chipStrip);
    chips->setContentsMargins(DS::Space::padding, DS::Space::inset, DS::Space::padding, DS::Space::controlGap);
    chips->setSpacing(DS::Space::itemGap);
    // Chips are inserted before this stretch, which keeps them packed to the left.
    chips->addStretch(1);
    m_chipArea->setWidget(m_chipStrip);
    // The scroll area paints its widget's background; the chips sit on the popover's own.
    m_chipStrip->setAutoFillBackground(false);
    m_layout->addWidget(m_chipArea);

    m_layout->addWidget(new Divider(this));
    m_list = new PopoverList(content, motion, icons, this);
    m_list->setObjectName(QStringLiteral("list"));
    m_layout->addWidget(m_list);
    connect(m_list, &PopoverList::linkClicked, &m_content, &MenuContent::open);
    connect(m_list, &PopoverList::menuRequested, this, &PopoverView::showRowMenu);
    m_empty = new EmptyState(motion, content.clock(), this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_layout->addWidget(m_empty);

    m_review = new ReviewCard(motion, content.clock(), this);
    m_review->setObjectName(QStringLiteral("reviewCard"));
    m_layout->addWidget(m_review);
    connect(m_review, &ReviewCard::writeClicked, &m_content, &MenuContent::writeReview);
    connect(m_review, &ReviewCard::notNowClicked, &m_content, &MenuContent::notNow);

    m_layout->addWidget(new Divider(this));
    m_footer = new PopoverFooter(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_layout->addWidget(m_footer);
    connect(m_footer, &PopoverFooter::feedbackChosen, &m_content, &MenuContent::feedback);
    connect(m_footer, &PopoverFooter::libraryChosen, &m_content, &MenuContent::openLibrary);
    connect(m_footer, &PopoverFooter::settingsChosen, &m_content, &MenuContent::openSettings);
    connect(m_footer, &PopoverFooter::quitChosen, &m_content, &MenuContent::quit);

    connect(&m_content, &MenuContent::listChanged, this, &PopoverView::listChanged);
    connect(&m_content, &MenuContent::libraryChanged, this, &PopoverView::libraryChanged);
    connect(&m_content, &MenuContent::folderChanged, this, &PopoverView::rebuildChips);
    connect(&m_content, &MenuContent::askHiddenChanged, this, &PopoverView::updateReview);
    connect(&m_content, &MenuContent::queryChanged, this, [this] {
        if (m_search->editor()->text() != m_content.query())
            m_search->editor()->setText(m_content.query());
        updateEmptyState();
    });
    // Without a capture controller, the header gets no shortcut keys and the empty state no
    // symbols.
    if (CaptureController* capture = m_content.capture())
        connect(capture, &CaptureController::shortcutChanged, this, [this, capture] {
            m_header->setShortcutKeys(capture->shortcutKeys());
            updateEmptyState();
        });
    connect(&m_content.defaults(), &Defaults::changed, this, [this](const QString& key) {
        if (reviewKey(key))
            updateReview();
        if (redraws(key))
            update();
    });
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, m_list->viewport(), qOverload<>(&QWidget::update));

    // The initial state is pulled once here, since the signals above only report later changes.
    m_header->setShortcutKeys(m_content.capture() ? m_content.capture()->shortcutKeys() : QStringList());
    m_search->editor()->setText(m_content.query());
    libraryChanged();
    listChanged();
    updateProblem();
    refresh();
}

PopoverView::~PopoverView() = default;

void PopoverView::appeared()
{
    // The search field takes focus each time the popover appears, so typing filters at once.
    m_search->editor()->setFocus(Qt::PopupFocusReason);
    updateReview();
    m_content.appeared();
}

void PopoverView::refresh()
{
    // An available update shows the strip with its version; none hides it.
    const std::optional<QString> available = m_content.availableUpdate();
    m_update->setVisible(available.has_value());
    if (available)
        m_update->setVersion(*available);
    updateReview();
    refit();
}

void PopoverView::setNoticeHost(QWidget* host)
{
    // The previous host stops being watched.
    if (m_noticeHost)
        m_noticeHost->removeEventFilter(this);
    m_noticeHost = host;
    if (!host)
        return;
    // The host becomes a child laid over the sections rather than part of the layout; it is raised
    // above them and watched for size changes.
    host->setParent(this);
    host->installEventFilter(this);
    host->raise();
    host->show();
    placeNotice();
}

QMenu* PopoverView::makeRowMenu(const SavedLink& link, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    MenuContent* content = &m_content;
    // Each action's lambda holds its own copy of the link, so it acts on the link as it was when
    // the menu opened; with content as the context object, the connection ends if the content is
    // destroyed.
    connect(menu->addAction(QStringLiteral("Open")), &QAction::triggered, content,
            [content, link] { content->open(link); });
    connect(menu->addAction(QStringLiteral("Copy Link")), &QAction::triggered, content,
            [content, link] { content->copy(link); });
    const QString pinText = link.pin ? QStringLiteral("Unpin") : QStringLiteral("Pin to Favorites");
    connect(menu->addAction(pinText), &QAction::triggered, content, [content, link] { content->togglePin(link); });
    // The folder list comes from the store; its new-folder action asks MenuContent to make a
    // folder for this link.
    auto* moveTo = new MoveToMenu(
        m_content.store(), link, [content, link] { content->newFolder(link); }, menu);
    menu->addMenu(moveTo);
    menu->addSeparator();
    QAction* archive = menu->addAction(QStringLiteral("Move to Archive"));
    DesignStyle::markDestructive(archive);
    connect(archive, &QAction::triggered, content, [content, link] { content->archive(link); });
    return menu;
}

QSize PopoverView::sizeHint() const
{
    // The height is taken at the popover's fixed width, through heightForWidth when a section's
    // height depends on width.
    const int height = m_layout->hasHeightForWidth() ? m_layout->heightForWidth(DS::Style::popover.width)
                                                     : m_layout->sizeHint().height();
    return {DS::Style::popover.width, height};
}

void PopoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look(this)(DS::floating.withOpacity(kBackgroundOpacity)));
}

void PopoverView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

bool PopoverView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chipArea->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Trackpads send pixel deltas, while a mouse wheel's angle delta is halved, so one notch
        // of 120 scrolls 60 points. A vertical wheel scrolls sideways when there is no horizontal
        // part, and scrolling up moves toward the first chip.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 2 : wheel->pixelDelta();
        QScrollBar* bar = m_chipArea->horizontalScrollBar();
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        // Consumed, so the scroll area's own wheel handling does not run.
        return true;
    }
    // Whenever the host lays out again, resizes or appears, its place is computed again.
    if (watched == m_noticeHost &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeNotice();
    return QWidget::eventFilter(watched, event);
}

void PopoverView::libraryChanged()
{
    m_header->setCount(m_content.activeCount());
    rebuildPins();
    rebuildChips();
    refit();
}

void PopoverView::listChanged()
{
    // Either the list or the empty state shows, never both.
    const bool empty = m_content.count() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    updateEmptyState();
    refit();
}

void PopoverView::rebuildPins()
{
    const QList<SavedLink> pins = m_content.pinTiles();
    // Tiles are rebuilt only when the links or their order differ, so unchanged tiles keep their
    // state.
    bool same = pins.size() == m_tiles.size();
    for (qsizetype at = 0; same && at < pins.size(); ++at)
        same = pins.at(at) == m_tiles.at(at)->link();
    if (!same) {
        qDeleteAll(m_tiles);
        m_tiles.clear();
        auto* layout = static_cast<QHBoxLayout*>(m_pinStrip->layout());
        for (qsizetype at = 0; at < pins.size(); ++at) {
            auto* tile = new PinTile(pins.at(at), int(at) + 1, m_icons, m_motion, m_content.clock(), m_pinStrip);
            // Pins are numbered from 1 in display order, the number openPin takes.
            const int number = int(at) + 1;
            connect(tile, &QAbstractButton::clicked, &m_content, [this, number] { m_content.openPin(number); });
            connect(tile, &PinTile::unpinRequested, &m_content, &MenuContent::togglePin);
            layout->addWidget(tile, 1);
            m_tiles.append(tile);
        }
    }
    m_pinStrip->setVisible(!pins.isEmpty());
}

void PopoverView::rebuildChips()
{
    const QList<MenuContent::FolderCount> counts = m_content.folderCounts();
    const std::optional<QString>& folder = m_content.folder();
    // The empty name stands for the All chip at index 0. The comparison starts at 1, so only the
    // folder names and their count decide a rebuild.
    QStringList names{QString()};
    for (const auto& entry : counts)
        names.append(entry.name);
    bool same = names.size() == m_chips.size();
    for (qsizetype at = 1; same && at < names.size(); ++at)
        same = m_chips.at(at)->name() == names.at(at);
    if (!same) {
        qDeleteAll(m_chips);
        m_chips.clear();
        auto* layout = static_cast<QHBoxLayout*>(m_chipStrip->layout());
        // Made in their state: only a change of the filter afterwards eases.
        auto* all = new FolderChip(QStringLiteral("All"), m_content.activeCount(), false, !folder, m_motion,
                                   m_content.clock(), m_chipStrip);
        connect(all, &QAbstractButton::clicked, &m_content, &MenuContent::chooseAll);
        layout->insertWidget(0, all);
        m_chips.append(all);
        for (const auto& entry : counts) {
            auto* chip = new FolderChip(entry.name, entry.count, true, folder == entry.name, m_motion,
                                        m_content.clock(), m_chipStrip);
            connect(chip, &QAbstractButton::clicked, &m_content,
                    [this, name = entry.name] { m_content.chooseFolder(name); });
            // Inserted after the chips already made and before the trailing stretch.
            layout->insertWidget(int(m_chips.size()), chip);
            m_chips.append(chip);
        }
    }
    // Counts and active state are refreshed on every call, whether or not the chips were rebuilt;
    // at this point m_chips holds All plus one chip per folder.
    m_chips.first()->setCount(m_content.activeCount());
    m_chips.first()->setActive(!folder);
    for (qsizetype at = 0; at < counts.size(); ++at) {
        FolderChip* chip = m_chips.at(at + 1);
        chip->setCount(counts.at(at).count);
        chip->setActive(folder == counts.at(at).name);
    }
    // Without folders the chip row hides.
    m_chipArea->setVisible(!counts.isEmpty());
}

void PopoverView::updateEmptyState()
{
    m_empty->setState(m_content.empty() == MenuContent::Empty::Library, m_content.query(),
                      m_content.capture() ? m_content.capture()->shortcutSymbols() : QString());
    // A hidden empty state needs no refit.
    if (m_empty->isVisible())
        refit();
}

void PopoverView::followProblems(const Problems& problems)
{
    m_problems = &problems;
    // From here on, problems come from Problems instead of the store.
    disconnect(&m_content.store(), &LinkStore::problemChanged, this, &PopoverView::updateProblem);
    connect(&problems, &Problems::changed, this, &PopoverView::updateProblem);
    updateProblem();
}

void PopoverView::updateProblem()
{
    const std::optional<QString> problem = m_problems ? m_problems->text() : m_content.store().problem();
    m_problem->setText(problem.value_or(QString()));
    // Refits only when the strip's visibility flips; a text change alone keeps the height.
    if (problem.has_value() != !m_problem->isHidden()) {
        m_problem->setVisible(problem.has_value());
        refit();
    }
}

void PopoverView::updateReview()
{
    const bool shown = m_content.reviewAskShown();
    m_review->setPlucked(m_content.defaults().integerValue(QStringLiteral("pluckCount")));
    // As with the problem strip, only a change of visibility refits.
    if (shown != !m_review->isHidden()) {
        m_review->setVisible(shown);
        refit();
    }
}

bool PopoverView::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    // A section that grew or shrank asks for a new layout; the popover's height follows it.
    // The layout is fresh here: invalidating it again would ask for yet another layout, for ever.
    if (event->type() == QEvent::LayoutRequest)
        refit(false);
    return done;
}

void PopoverView::setHeightLimit(int height)
{
    // The list gets the limit minus everything else. Example: a limit of 600 and a size hint of
    // 500 with a 300-point list leave 200 for the other sections and 400 for the list.
    m_list->setHeightLimit(height - (sizeHint().height() - m_list->height()));
}

void PopoverView::refit(bool sectionsChanged)
{
    // A section just added or shown has not told the layout yet.
    if (sectionsChanged)
        m_layout->invalidate();
    // A fixed height keeps the popover exactly as tall as its content.
    setFixedHeight(sizeHint().height());
    placeNotice();
}

void PopoverView::placeNotice()
{
    if (!m_noticeHost)
        return;
    // The library's notice host stretches itself over the band its capsules travel through, down to the
    // popover's bottom edge, so that the capsule and its shadow are drawn whole: it is only kept in front.
    if (qobject_cast<NoticeHost*>(m_noticeHost)) {
        m_noticeHost->raise();
        return;
    }
    // A host without a valid size hint keeps its current size; the result is held within the
    // host's own minimum and maximum and within the popover's size.
    QSize size = m_noticeHost->sizeHint();
    if (!size.isValid())
        size = m_noticeHost->size();
    size = size.expandedTo(m_noticeHost->minimumSize())
               .boundedTo(m_noticeHost->maximumSize())
               .boundedTo(QSize(width(), height()));
    // Centred horizontally, with its bottom noticeLift points above the popover's bottom.
    m_noticeHost->setGeometry((width() - size.width()) / 2, height() - DS::Style::popover.noticeLift - size.height(),
                              size.width(), size.height());
    m_noticeHost->raise();
}

void PopoverView::showRowMenu(const SavedLink& link, const QPoint& globalPos)
{
    QMenu* menu = makeRowMenu(link, this);
    // The menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}
