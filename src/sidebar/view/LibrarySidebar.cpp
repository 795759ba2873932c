/*
 * Builds the library's dark sidebar: a header, the pin grid, fixed navigation rows, a scrolling
 * list of browser rows and folders, and a footer with feedback, an optional update card and
 * settings. The SidebarModel supplies the rows; rebuild() lays out one SidebarNavRow per section,
 * reused through m_rows, while contentChanged() updates rows in place when none came, went or
 * moved. A change of section moves the selection highlight, which glides from the old row's
 * rectangle to the new one and which each row paints itself through highlightIn(). Collapsing
 * changes margins, headers and footer, then rebuilds.
 */
#include "sidebar/view/LibrarySidebar.h"

#include "design/Design.h"
#include "design/DuoIcon.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/HoverFlyout.h"
#include "design/effects/SlideFade.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "sidebar/view/AppIcon.h"
#include "sidebar/view/PinGrid.h"
#include "sidebar/view/SidebarFlyouts.h"
#include "sidebar/view/SidebarFolderList.h"
#include "sidebar/view/SidebarHeader.h"
#include "sidebar/view/SidebarNavRow.h"
#include "sidebar/view/SidebarSectionHeader.h"
#include "store/LinkStore.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A box with the sidebar's hairline laid over its top edge: the footer.
class TopHairlineBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), 1), Look(this)(DS::hairline));
    }
};

// The collapsed footer's feedback entry: the speech bubble in the navigation icons' colour, 36 points high.
class FeedbackIcon final : public QWidget
{
public:
    explicit FeedbackIcon(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(DS::Style::sidebar.feedbackHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(QStringLiteral("Feedback"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const constexpr double kIcon = DS::Style::sidebar.feedbackIcon;
        // A square of the icon's size centred in the widget, whatever the widget's width.
        const QRectF square(QRectF(rect()).center() - QPointF(kIcon / 2, kIcon / 2), QSizeF(kIcon, kIcon));
        DuoIcon::shared().paint(painter, square, QStringLiteral("chat-circle-dots-duotone"), Look(this)(DS::navIcon));
    }
};

// The footer's room for the update card, which comes up into it from its bottom edge while it fades in and
// goes the same way, clipped to the room (at once under reduced motion). A card that has gone takes its room
// with it.
class UpdateCardRoom final : public QWidget
{
public:
    static constexpr auto kName = "update card room";

    UpdateCardRoom(QWidget* card, const ControlKit& kit, QWidget* parent) : QWidget(parent), m_card(card)
    {
        setObjectName(QLatin1String(kName));
        card->setParent(this);
        // The larger of the card's preferred and minimum height fixes the room's height, and is
        // also how far the card travels while sliding.
        const int height = std::max(card->sizeHint().height(), card->minimumHeight());
        setFixedHeight(height);
        m_slide = new SlideFade({card}, kit, Motion::snappy(), this);
        m_slide->setTravel(height);
        // Each step of the slide moves the card to the current offset inside the room.
        connect(m_slide, &SlideFade::moved, this, &UpdateCardRoom::place);
        // When the slide-out ends, the room deletes itself and, as the card's parent, the card
        // with it.
        connect(m_slide, &SlideFade::gone, this, &QObject::deleteLater);
        // Made present right after construction, so the card slides in as soon as the room exists.
        m_slide->setPresent(true);
    }

    void leave() { m_slide->setPresent(false); }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    // The card keeps the room's full size and only moves down by the offset; an offset equal to
    // the height puts it wholly below the room.
    void place() { m_card->setGeometry(0, qRound(m_slide->offset()), width(), height()); }

    QWidget* m_card;
    SlideFade* m_slide;
};

// A vertical layout with no margins and no spacing, used for the sidebar's stacked boxes.
QVBoxLayout* stack(QWidget* box)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Mixes x, y, width and height alike: t = 0 gives `from`, t = 1 gives `to`; with x going from 0 to
// 100, t = 0.5 gives 50.
QRectF lerp(const QRectF& from, const QRectF& to, double t)
{
    const auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
    return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
            mix(from.height(), to.height())};
}

} // namespace

// The column is filled top to bottom in addWidget order: header, pin box, fixed rows, scrolling
// list, footer. The glide starts at 1, so no glide runs, and the ticker asks for frames only while
// the glide moves.
LibrarySidebar::LibrarySidebar(const Services& services, Actions actions, bool collapsed, QWidget* parent)
    : QWidget(parent), m_store(services.store), m_nav(services.nav), m_motion(services.motion), m_clock(services.clock),
      m_scheduler(services.scheduler), m_siteIcons(services.siteIcons), m_appIcons(services.appIcons),
      m_actions(std::move(actions)), m_model(services.store, services.clock), m_collapsed(collapsed),
      m_selected(services.nav.section()), m_glide(services.clock, 1),
      m_glideTicker(new FrameTicker(this, this, [this] { return m_glide.moving(); }))
{
    Design::forceScheme(this, ColorScheme::Dark);
    setAttribute(Qt::WA_StyledBackground, false);

    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);

    m_header = new SidebarHeader(m_motion, m_clock, this);
    connect(m_header, &SidebarHeader::collapseClicked, this, [this] {
        if (m_actions.toggle)
            m_actions.toggle();
    });
    m_column->addWidget(m_header);

    m_pinBox = new QWidget(this);
    auto* pinLayout = stack(m_pinBox);
    // The pin grid is inset on both sides and padded below; rebuild hides its box while collapsed
    // or when nothing is pinned.
    pinLayout->setContentsMargins(DS::Space::inset, 0, DS::Space::inset, DS::Space::padding);
    m_pinGrid = new PinGrid(m_store, m_nav, m_siteIcons, true, m_motion, m_clock, m_pinBox);
    m_pinGrid->setObjectName(QStringLiteral("pinGrid"));
    pinLayout->addWidget(m_pinGrid);
    m_column->addWidget(m_pinBox);

    auto* fixedBox = new QWidget(this);
    m_fixed = stack(fixedBox);
    m_column->addWidget(fixedBox);

    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Sidebar"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes the viewport's width and both scroll bars stay hidden, so the list scrolls
    // without a visible bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* listLayout = stack(list);
    m_browsersHeader = new SidebarSectionHeader(QStringLiteral("Browsers"), false, list);
    m_browsersHeader->setObjectName(QStringLiteral("browsersHeader"));
    listLayout->addWidget(m_browsersHeader);
    auto* browsersBox = new QWidget(list);
    m_browsers = stack(browsersBox);
    listLayout->addWidget(browsersBox);
    m_foldersHeader = new SidebarSectionHeader(QStringLiteral("Folders"), true, list);
    m_foldersHeader->setObjectName(QStringLiteral("foldersHeader"));
    connect(m_foldersHeader, &SidebarSectionHeader::plusClicked, this, [this] {
        if (m_actions.newFolder)
            m_actions.newFolder();
    });
    listLayout->addWidget(m_foldersHeader);
    m_folderList = new SidebarFolderList(*this, list);
    listLayout->addWidget(m_folderList);
    // The stretch keeps the rows packed at the top when the list is shorter than the viewport.
    listLayout->addStretch(1);
    m_scroll->setWidget(list);
    // The scroll area paints its content's background by default; the sidebar's own shows through instead.
    list->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_column->addWidget(m_scroll, 1);
    // The highlight follows its row through the list's viewport, over rows that do not scroll as well.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &LibrarySidebar::repaintRows);
    // A row the keyboard reaches in the list scrolls into the list's sight, never left under the fixed rows.
    // The folder list says which of its rows the keyboard is on.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The folder list itself is left out: it asks for its own rows to be brought into sight
        // through sightWanted.
        if (now && now != m_folderList && m_scroll->widget()->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, 0);
    });
    connect(m_folderList, &SidebarFolderList::sightWanted, this, &LibrarySidebar::bringIntoSight);

    m_footer = new TopHairlineBox(this);
    m_footerColumn = stack(m_footer);
    m_footerColumn->setContentsMargins(0, DS::Space::inset, 0, 0);
    m_footerColumn->setSpacing(DS::Space::inset);
    // The expanded feedback block exists only when the actions can make one; the collapsed icon is
    // always built, and setCollapsed picks which of them shows.
    if (m_actions.makeFeedback) {
        m_feedbackBlock = m_actions.makeFeedback(m_footer);
        m_footerColumn->addWidget(m_feedbackBlock);
    }
    m_feedbackIcon = new FeedbackIcon(m_footer);
    m_feedbackIcon->setObjectName(QStringLiteral("feedbackIcon"));
    m_footerColumn->addWidget(m_feedbackIcon);
    // A kind chosen in the feedback flyout is passed on as a FeedbackKind, and only when
    // showFeedback is set.
    m_feedbackFlyout = new HoverFlyout(m_feedbackIcon, m_scheduler, [this] {
        return SidebarFlyouts::feedback(
            [this](int kind) {
                if (m_actions.showFeedback)
                    m_actions.showFeedback(FeedbackKind(kind));
            },
            m_motion, m_clock);
    });
    m_feedbackFlyout->setObjectName(QStringLiteral("feedbackFlyout"));
    auto* settingsBox = new QWidget(m_footer);
    m_settings = stack(settingsBox);
    m_footerColumn->addWidget(settingsBox);
    m_column->addWidget(m_footer);

    // Connected once every widget exists; setCollapsed then does the first rebuild, so rows are
    // made only after the layout is complete.
    connect(&m_model, &SidebarModel::changed, this, &LibrarySidebar::contentChanged);
    connect(&m_nav, &LibraryNav::sectionChanged, this, &LibrarySidebar::sectionChanged);
    setCollapsed(collapsed);
    refreshFooter();
}

LibrarySidebar::~LibrarySidebar()
{
    // Deleting the rows moves the focus, while the list they lay in is going.
    disconnect(m_focusWatch);
    // The folder list shows the model's rows: it goes while they are still there.
    delete m_folderList;
}

void LibrarySidebar::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    // Collapsing changes the side padding only; the bottom margin stays the same.
    const int padding = collapsed ? DS::Style::sidebar.collapsedPadding : DS::Style::sidebar.padding;
    m_column->setContentsMargins(padding, 0, padding, DS::Style::sidebar.bottom);
    m_header->setCollapsed(collapsed);
    m_browsersHeader->setCollapsed(collapsed);
    m_foldersHeader->setCollapsed(collapsed);
    m_feedbackIcon->setVisible(collapsed);
    if (m_feedbackBlock)
        m_feedbackBlock->setVisible(!collapsed);
    refreshFooter();
    // Rebuilt rather than updated, since the pin box and the pinned flyout both depend on the
    // collapsed state.
    rebuild();
}

void LibrarySidebar::refreshFooter()
{
    // An available update counts only when a card can be made for it; without a card maker it
    // behaves as no update.
    std::optional<QString> version = m_actions.availableUpdate ? m_actions.availableUpdate() : std::nullopt;
    if (!m_actions.makeUpdateCard)
        version.reset();
    // Only a change of version touches the card, so repeated calls with the same version keep the
    // card that is showing.
    if (version != m_updateVersion) {
        m_updateVersion = version;
        if (m_updateCard) {
            // A card on its way out gives way at once to a newer one.
            auto* room = static_cast<UpdateCardRoom*>(m_updateCard->parentWidget());
            // A newer version deletes the old room at once; when no update remains, the old room
            // slides out and deletes itself once gone.
            if (version)
                delete room;
            else
                room->leave();
            // Forgotten either way; a room still leaving is found again below by its object name.
            m_updateCard = nullptr;
        }
        if (version) {
            m_updateCard = m_actions.makeUpdateCard(*version, m_footer);
            // Inserted at index 0, above the feedback entry and the settings row.
            m_footerColumn->insertWidget(0, new UpdateCardRoom(m_updateCard, ControlKit{m_motion, m_clock}, m_footer));
        }
    }
    // The collapsed footer never shows it, not even on its way out.
    for (QWidget* room :
         m_footer->findChildren<QWidget*>(QLatin1String(UpdateCardRoom::kName), Qt::FindDirectChildrenOnly))
        room->setVisible(!m_collapsed);
}

SidebarNavRow* LibrarySidebar::row(const LibrarySection& section) const
{
    // Null for a section with no navigation row, such as a folder, whose rows live in the folder
    // list.
    return m_rows.value(section);
}

void LibrarySidebar::rebuild()
{
    // Every row is laid out again: the three boxes are emptied and refilled, reusing widgets by
    // section, and `kept` collects the sections still shown.
    const SidebarContent& content = m_model.content();
    QSet<LibrarySection> kept;
    syncRows(m_fixed, content.fixed, kept);
    m_browsersHeader->setVisible(!content.browsers.isEmpty());
    syncRows(m_browsers, content.browsers, kept);
    syncRows(m_settings, {content.settings}, kept);
    // Rows of sections no longer shown are removed; the others refresh to their new state.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (kept.contains(it.key())) {
            it.value()->refresh();
            ++it;
            continue;
        }
        it.value()->hide();
        // A menu or a click of the row may still be running.
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    // Kept so contentChanged can tell later whether the pins changed.
    m_pinned = content.pinned;
    m_pinGrid->setLinks(m_pinned);
    m_pinBox->setVisible(!m_collapsed && !m_pinned.isEmpty());
    // The pinned flyout depends on the Pinned row as just laid out and on the collapsed state.
    attachFlyouts();
    // Tab goes down the rows in the order they stand, the folder list in the folders' place.
    QWidget* previous = nullptr;
    const auto follow = [&previous](QWidget* next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    // Chains the fixed rows, then the browser rows, then the folder list, then Settings, each pair
    // through setTabOrder.
    for (const QList<SidebarRow>* rows : {&content.fixed, &content.browsers})
        for (const SidebarRow& entry : *rows)
            follow(m_rows.value(entry.section));
    follow(m_folderList);
    follow(m_rows.value(content.settings.section));
    m_folderList->refresh();
    // The highlight may now fall on other rows, so all of them repaint.
    repaintRows();
}

void LibrarySidebar::contentChanged()
{
    const SidebarContent& content = m_model.content();
    // Rows that came, went or changed places lay the rows out again; otherwise only the rows whose content
    // changed are told. The folder list follows the model by itself.
    const auto standing = [this](const QVBoxLayout* layout, const QList<SidebarRow>& rows) {
        // The layout matches only when it holds exactly the rows' widgets in the rows' order; a
        // section with no widget yet gives null, which never matches a laid-out widget.
        if (layout->count() != rows.size())
            return false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (layout->itemAt(int(i))->widget() != m_rows.value(rows.at(i).section))
                return false;
        }
        return true;
    };
    // A new or vanished row, or one that moved, changes a count or an order and rebuilds
    // everything; a changed count alone passes, and only its row is updated.
    if (!standing(m_fixed, content.fixed) || !standing(m_browsers, content.browsers))
        return rebuild();
    for (const QList<SidebarRow>* rows : {&content.fixed, &content.browsers}) {
        for (const SidebarRow& entry : *rows) {
            SidebarNavRow* widget = m_rows.value(entry.section);
            // Rows compare field by field, so a row equal in every field is not told anything.
            if (widget->row() != entry)
                widget->setRow(entry);
        }
    }
    // The pin grid and its box change only when the pins do.
    if (content.pinned != m_pinned) {
        m_pinned = content.pinned;
        m_pinGrid->setLinks(m_pinned);
        m_pinBox->setVisible(!m_collapsed && !m_pinned.isEmpty());
    }
}

void LibrarySidebar::syncRows(QVBoxLayout* layout, const QList<SidebarRow>& rows, QSet<LibrarySection>& kept)
{
    // takeAt leaves the widgets alive; deleting only the layout items lets the same widgets be
    // added back below.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    for (const SidebarRow& entry : rows) {
        SidebarNavRow* widget = m_rows.value(entry.section);
        if (widget) {
            // A section's widget is reused across rebuilds; a new one is made under the box's
            // widget and recorded by section.
            widget->setRow(entry);
        } else {
            widget = new SidebarNavRow(*this, entry, layout->parentWidget());
            m_rows.insert(entry.section, widget);
        }
        layout->addWidget(widget);
        // A widget made after its parent is already shown stays hidden until it is shown itself.
        widget->show();
        kept.insert(entry.section);
    }
}

void LibrarySidebar::attachFlyouts()
{
    SidebarNavRow* pinned = row(LibrarySection::fixed(LibrarySection::Kind::Pinned));
    // The flyout exists only while collapsed and while the Pinned row is there and not hidden; it
    // is made anew when the Pinned row is another widget.
    const bool wanted = m_collapsed && pinned && !pinned->isHidden();
    if (m_pinnedFlyout && (!wanted || m_pinnedFlyout->parent() != pinned)) {
        // The last pin may have been unpinned from a menu inside the flyout, which is still running.
        m_pinnedFlyout->deleteLater();
        m_pinnedFlyout = nullptr;
    }
    if (wanted && !m_pinnedFlyout) {
        m_pinnedFlyout = new HoverFlyout(pinned, m_scheduler, [this] {
            return SidebarFlyouts::pinned(m_model, m_store, m_nav, m_siteIcons, m_motion, m_clock);
        });
        m_pinnedFlyout->setObjectName(QStringLiteral("pinnedFlyout"));
    }
}

bool LibrarySidebar::isSelected(const LibrarySection& section) const
{
    return m_selected == section;
}

void LibrarySidebar::setPointer(const LibrarySection& section, bool entered)
{
    // Only an enter, or a leave of the section still hovered, changes anything; entering B and
    // then leaving A keeps B hovered and repaints nothing on the leave.
    if (entered)
        m_hovered = section;
    else if (m_hovered == section)
        m_hovered.reset();
    else
        return;
    // All rows and the folder list refresh, since the highlight's opacity depends on whether the
    // selected section is hovered.
    for (SidebarNavRow* widget : std::as_const(m_rows))
        widget->refresh();
    m_folderList->refresh();
}

void LibrarySidebar::choose(const LibrarySection& section)
{
    // The selection itself changes only when the navigation reports it through sectionChanged.
    m_nav.setSection(section);
}

void LibrarySidebar::editFolder(const QString& name)
{
    if (m_actions.editFolder)
        m_actions.editFolder(name);
}

void LibrarySidebar::deleteFolder(const QString& name)
{
    if (m_actions.deleteFolder)
        m_actions.deleteFolder(name);
}

QIcon LibrarySidebar::appIcon(const std::optional<QString>& appId) const
{
    // Without an icon service there is no icon.
    return m_appIcons ? m_appIcons->image(appId) : QIcon();
}

std::optional<std::pair<const QWidget*, QRect>> LibrarySidebar::placeOf(const LibrarySection& section) const
{
    // Navigation rows are looked up first; a folder is found by its index in the folder list's
    // model and measured by the list.
    if (const SidebarNavRow* widget = row(section))
        return std::pair<const QWidget*, QRect>{widget, widget->rect()};
    if (const int index = m_folderList->model().indexOf(section); index >= 0)
        return std::pair<const QWidget*, QRect>{m_folderList, m_folderList->rowRect(index)};
    return std::nullopt;
}

std::optional<QRectF> LibrarySidebar::selectedRect() const
{
    const std::optional<std::pair<const QWidget*, QRect>> place = placeOf(m_selected);
    // A selected section with no row, or whose row is not visible within the sidebar, has no
    // highlight.
    if (!place || !place->first->isVisibleTo(this))
        return std::nullopt;
    const QWidget* selected = place->first;
    // In the sidebar's coordinates, so every row can map it into its own.
    QRectF target(selected->mapTo(this, QPointF(place->second.topLeft())), QSizeF(place->second.size()));
    // A row of the scrolling list shows only through the list's viewport, and so does its highlight: a row
    // scrolled out of sight lights no row that stands where it would be.
    if (m_scroll->widget()->isAncestorOf(selected)) {
        const QRectF viewport(m_scroll->viewport()->mapTo(this, QPointF(0, 0)), QSizeF(m_scroll->viewport()->size()));
        target = target.intersected(viewport);
        if (target.isEmpty())
            return std::nullopt;
    }
    // During a glide the rectangle is mixed from the old highlight's rectangle, which was itself
    // clipped to the viewport before the change.
    if (m_glideFrom && m_glide.moving())
        return lerp(*m_glideFrom, target, m_glide.value());
    return target;
}

std::optional<QRectF> LibrarySidebar::highlightIn(const QWidget* widget) const
{
    const std::optional<QRectF> highlight = selectedRect();
    if (!highlight)
        return std::nullopt;
    // Mapped back into the asking widget; a widget it does not overlap draws no highlight.
    const QRectF local(widget->mapFrom(this, highlight->topLeft()), highlight->size());
    if (!local.intersects(QRectF(widget->rect())))
        return std::nullopt;
    return local;
}

double LibrarySidebar::highlightOpacity() const
{
    // The highlight is a little stronger while the pointer is over the selected row: 0.2 rather
    // than 0.15.
    return m_hovered == m_selected ? 0.2 : 0.15;
}

void LibrarySidebar::sectionChanged()
{
    const LibrarySection next = m_nav.section();
    if (next == m_selected)
        return;
    // Read before m_selected changes, since the old rectangle becomes the glide's start.
    const std::optional<QRectF> from = selectedRect();
    m_selected = next;
    // How often each section has been chosen, handed to its row; a map entry starts at 0, so the
    // first choice gives 1.
    const int bumps = ++m_bumps[next];
    if (SidebarNavRow* chosen = row(next)) {
        chosen->setBumps(bumps);
        // Only rows inside the scroll area need scrolling; the fixed rows lie outside it.
        if (m_scroll->widget()->isAncestorOf(chosen))
            m_scroll->ensureWidgetVisible(chosen, 0, 0);
    } else if (const int index = m_folderList->model().indexOf(next); index >= 0) {
        m_folderList->setBumps(next, bumps);
        // A folder chosen elsewhere (the folders page, a link's folder) comes into sight in the list.
        bringIntoSight(m_folderList->rowRect(index));
    }
    // With no previous highlight, or with reduced motion, the highlight jumps: the glide is set to
    // its end at once.
    if (from && !m_motion.reduced()) {
        m_glideFrom = from;
        m_glide.set(0);
        m_glide.animate(1, Motion::snappy());
    } else {
        m_glideFrom.reset();
        m_glide.set(1);
    }
    // Woken so frames are drawn while the glide moves; the ticker's condition turns false when the
    // glide stops.
    m_glideTicker->kick();
    repaintRows();
}

void LibrarySidebar::bringIntoSight(const QRect& inList)
{
    // The middle and half the height each way, to the row's last line.
    const QPoint middle = m_folderList->mapTo(m_scroll->widget(),
                                              inList.topLeft() + QPoint(inList.width() / 2, (inList.height() + 1) / 2));
    m_scroll->ensureVisible(middle.x(), middle.y(), 0, (inList.height() + 1) / 2);
}

void LibrarySidebar::repaintRows()
{
    // Every row and the folder list paint the highlight themselves, so all must repaint whenever
    // it moves.
    for (SidebarNavRow* widget : std::as_const(m_rows))
        widget->update();
    m_folderList->update();
}

void LibrarySidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole sidebar with the sidebar colour, under every child.
    painter.fillRect(rect(), Look(this)(DS::sidebar));
}

void LibrarySidebar::showEvent(QShowEvent* event)
{
    // Counts are renewed on every show, since rows that depend on the time may have gone stale
    // while hidden.
    m_model.refresh();
    QWidget::showEvent(event);
}
