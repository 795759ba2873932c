#include "links/view/BulkBar.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "design/effects/SlideFade.h"
#include "motion/Motion.h"
#include "store/LinkArchive.h"
#include "store/LinkEdits.h"
#include "store/LinkStore.h"
#include "toasts/view/NoticeHost.h"
#include "widgets/MoveToMenu.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace {

// Room around the capsule for its shadows: the wide one reaches 27 points past the shape, 8 lower.
constexpr auto& kBulkBar = DS::Style::bulkBar;
constexpr int kShadowRoom = 36;
// The least room between the bar and the pane's sides.
constexpr int kSideRoom = DS::Space::controlGap;

QPainterPath capsuleShape(const QRectF& capsule)
{
    return Shapes::rounded(capsule, capsule.height() / 2);
}

// A bar item of the bar's height whose title takes `textWidth` at its natural width; in a pane too narrow for the
// whole bar it gives up width down to `least`, its title then ending in an ellipsis.
void sizeBarItem(QWidget* item, double textWidth, double rest, double least)
{
    item->setFixedHeight(kBulkBar.itemHeight);
    item->setMinimumWidth(int(std::ceil(least)));
    item->setProperty("naturalWidth", int(std::ceil(rest + textWidth)));
    item->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize barItemHint(const QWidget* item)
{
    return {item->property("naturalWidth").toInt(), kBulkBar.itemHeight};
}

void drawBarTitle(QPainter& painter, const QRectF& box, const QString& text)
{
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, box.width()));
}

// The count that clears the pick: a bold × in a field-coloured circle, then "N selected" in semibold ink.
class CountButton : public QAbstractButton
{
public:
    CountButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setToolTip(QString::fromLatin1(BulkActions::kClearHelp));
        setCursor(Qt::PointingHandCursor);
        constexpr double kLead = kBulkBar.countInset + kBulkBar.circle + kBulkBar.circleGap;
        sizeBarItem(this, QFontMetricsF(font()).horizontalAdvance(text), kLead + kBulkBar.padding, kLead);
    }
    QSize sizeHint() const override { return barItemHint(this); }

    static QFont font() { return Fonts::rounded(DS::Type::body, QFont::DemiBold); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(kBulkBar.countInset, (height() - kBulkBar.circle) / 2.0, kBulkBar.circle, kBulkBar.circle);
        RowPaint::clearMark(painter, circle, look);
        painter.setFont(font());
        painter.setPen(look(DS::ink));
        drawBarTitle(painter,
                     QRectF(circle.right() + kBulkBar.circleGap, 0,
                            width() - circle.right() - kBulkBar.circleGap - kBulkBar.padding, height()),
                     text());
    }
};

// The bar's two shadows, black at 0.12 (radius 18, 8 down) and at 0.06 (radius 2, 1 down), around a capsule
// lying kShadowRoom points inside this widget.
class BarShadow : public QWidget
{
public:
    explicit BarShadow(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape =
            capsuleShape(QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom));
        Shadow::paint(painter, shape, DS::Shadows::bulkBarWide.style(look));
        Shadow::paint(painter, shape, DS::Shadows::bulkBarEdge.style(look));
    }
};

} // namespace

// A bar button: an icon and a semibold title in one colour. In its
// compact form, for a pane too narrow for every title, it shows the icon alone and names itself in its tooltip.
class BulkBarButton : public QAbstractButton
{
public:
    static constexpr int kCompactWidth = int(kBulkBar.padding + kBulkBar.icon + kBulkBar.padding);

    BulkBarButton(const QString& icon, const QString& title, bool danger, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_danger(danger)
    {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        const double icons = kBulkBar.padding + (icon.isEmpty() ? 0 : kBulkBar.icon + kBulkBar.iconGap);
        const double textWidth =
            QFontMetricsF(Fonts::rounded(DS::Type::callout, QFont::DemiBold)).horizontalAdvance(title);
        // Whole or compact, never cut.
        sizeBarItem(this, textWidth, icons + kBulkBar.padding, icons + kBulkBar.padding + textWidth);
    }
    QSize sizeHint() const override
    {
        return m_compact ? QSize(kCompactWidth, kBulkBar.itemHeight) : barItemHint(this);
    }
    void setCompact(bool compact)
    {
        if (m_icon.isEmpty() || compact == m_compact)
            return;
        m_compact = compact;
        setToolTip(compact ? text() : QString());
        setMinimumWidth(sizeHint().width());
        updateGeometry();
        update();
    }
    bool compact() const { return m_compact; }
    // Another icon and title in place ("Mark read" becoming "Mark unread"): the button, and the keyboard on it,
    // stay.
    void setLook(const QString& icon, const QString& title)
    {
        if (icon == m_icon && title == text())
            return;
        m_icon = icon;
        setText(title);
        setAccessibleName(title);
        const double icons = kBulkBar.padding + (icon.isEmpty() ? 0 : kBulkBar.icon + kBulkBar.iconGap);
        const double textWidth =
            QFontMetricsF(Fonts::rounded(DS::Type::callout, QFont::DemiBold)).horizontalAdvance(title);
        sizeBarItem(this, textWidth, icons + kBulkBar.padding, icons + kBulkBar.padding + textWidth);
        if (m_compact) {
            setToolTip(title);
            setMinimumWidth(sizeHint().width());
        }
        updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look(DS::hoverWash).lighter(100));
            painter.setOpacity(kBulkBar.hover);
            painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
            painter.setOpacity(1);
        }
        const QColor color = look(m_danger ? DS::danger : DS::text);
        if (m_compact) {
            DuoIcon::shared().paint(painter,
                                    QRectF((width() - kBulkBar.icon) / 2.0, kIconTop, kBulkBar.icon, kBulkBar.icon),
                                    m_icon, color);
            return;
        }
        double x = kBulkBar.padding;
        if (!m_icon.isEmpty()) {
            DuoIcon::shared().paint(painter, QRectF(x, kIconTop, kBulkBar.icon, kBulkBar.icon), m_icon, color);
            x += kBulkBar.icon + kBulkBar.iconGap;
        }
        painter.setFont(Fonts::rounded(DS::Type::callout, QFont::DemiBold));
        painter.setPen(color);
        drawBarTitle(painter, QRectF(x, 0, width() - x - kBulkBar.padding, height()), text());
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    static constexpr double kIconTop = (kBulkBar.itemHeight - kBulkBar.icon) / 2;

    QString m_icon;
    bool m_danger;
    bool m_compact = false;
};

namespace {

class Divider : public QWidget
{
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(kBulkBar.dividerWidth, kBulkBar.dividerHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(kBulkBar.dividerWidth / 2, 0, 1, kBulkBar.dividerHeight), Look(this)(DS::line));
    }
};

} // namespace

BulkBar::BulkBar(LinkStore& store, BulkActions& actions, Confirm confirm, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_store(store), m_actions(actions), m_confirm(std::move(confirm))
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(DS::Space::controlGap, DS::Space::itemGap, DS::Space::controlGap, DS::Space::itemGap);
    m_row->setSpacing(DS::Space::hairline);
    QList<QWidget*> sliding{this};
    if (parent) {
        m_shadow = new BarShadow(parent);
        m_shadow->setObjectName(QStringLiteral("bulkBarShadow"));
        sliding << m_shadow;
        parent->installEventFilter(this);
    }
    m_slide = new SlideFade(sliding, kit, Motion::snappy(), this);
    connect(m_slide, &SlideFade::moved, this, &BulkBar::place);
}

void BulkBar::setLinks(const QList<SavedLink>& links, bool archive)
{
    // A leaving bar keeps what it showed. The same links make no new buttons: the pane tells the bar again on
    // every change around it, and a button made again would drop the keyboard focus and the menu it opened.
    if (!links.isEmpty()) {
        QStringList folders = m_store.folderNames();
        const bool samePick =
            archive == m_archive && std::equal(links.begin(), links.end(), m_links.begin(), m_links.end(),
                                               [](const SavedLink& a, const SavedLink& b) { return a.id == b.id; });
        if (!samePick) {
            m_links = links;
            m_archive = archive;
            m_folders = std::move(folders);
            rebuild();
        } else if (links != m_links || folders != m_folders) {
            // The same links, changed (read, moved, retitled), or other folders: the buttons stay, with the
            // keyboard and an open menu, and only what they offer follows.
            m_links = links;
            m_folders = std::move(folders);
            followLinks();
        }
    }
    // Clicks go through a bar on its way out: its actions are no longer meant.
    setAttribute(Qt::WA_TransparentForMouseEvents, links.isEmpty());
    m_slide->setPresent(!links.isEmpty());
    place();
}

void BulkBar::place()
{
    const QWidget* host = parentWidget();
    if (!host)
        return;
    // In a pane narrower than the whole bar (with 8 points to spare on either side) the buttons show their
    // icons alone, so the count stays whole; only when even that is too wide does the count give way.
    const int room = host->width() - 2 * kSideRoom;
    const bool compact = widthOf(false) > room;
    for (BulkBarButton* button : barButtons())
        button->setCompact(compact);
    const QSize size(std::min(sizeHint().width(), room), sizeHint().height());
    // From the pane's bottom edge, all the way out of sight, up to 18 points above it.
    m_slide->setTravel(kBottom + size.height() + kShadowRoom);
    const QRect rest((host->width() - size.width()) / 2, host->height() - kBottom - size.height(), size.width(),
                     size.height());
    setGeometry(rest.translated(0, qRound(m_slide->offset())));
    holdNoticesAbove(rest);
    m_shadow->setGeometry(geometry().adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom));
    m_shadow->stackUnder(this);
    raise();
}

BulkBar::~BulkBar()
{
    if (m_floorOf)
        m_floorOf->setProperty(NoticeHost::kFloorProperty, QVariant());
}

void BulkBar::holdNoticesAbove(const QRect& rest)
{
    m_rest = rest;
    QWidget* host = parentWidget();
    const bool up = host && m_slide->present() && host->isVisible();
    QWidget* window = up ? host->window() : nullptr;
    if (m_floorOf && m_floorOf != window)
        m_floorOf->setProperty(NoticeHost::kFloorProperty, QVariant());
    m_floorOf = window;
    if (!window)
        return;
    const QVariant floor(host->mapTo(window, rest.topLeft()).y());
    if (window->property(NoticeHost::kFloorProperty) != floor)
        window->setProperty(NoticeHost::kFloorProperty, floor);
}

int BulkBar::widthOf(bool compact) const
{
    const QMargins margins = m_row->contentsMargins();
    int width = margins.left() + margins.right() - m_row->spacing();
    for (int i = 0; i < m_row->count(); ++i) {
        const QWidget* item = m_row->itemAt(i)->widget();
        if (!item)
            continue;
        // The count and the buttons know their natural width; a divider is as wide as it is made.
        const QVariant natural = item->property("naturalWidth");
        const bool shrinks = compact && dynamic_cast<const BulkBarButton*>(item);
        width += m_row->spacing() + (shrinks             ? BulkBarButton::kCompactWidth
                                     : natural.isValid() ? natural.toInt()
                                                         : item->minimumWidth());
    }
    return width;
}

bool BulkBar::event(QEvent* event)
{
    // An item that changed its size asks for a new layout: the bar fits itself again.
    if (event->type() == QEvent::LayoutRequest && !m_placing) {
        m_placing = true;
        place();
        m_placing = false;
    }
    // A pane hidden or shown again (another section's in its place) takes its hold on the notices with it.
    if (event->type() == QEvent::Hide || event->type() == QEvent::Show)
        holdNoticesAbove(m_rest);
    return QWidget::event(event);
}

QList<BulkBarButton*> BulkBar::barButtons() const
{
    // By the layout, not findChildren(): the buttons have no meta-object of their own.
    QList<BulkBarButton*> buttons;
    for (int i = 0; i < m_row->count(); ++i) {
        if (auto* button = dynamic_cast<BulkBarButton*>(m_row->itemAt(i)->widget()))
            buttons << button;
    }
    return buttons;
}

bool BulkBar::compact() const
{
    const QList<BulkBarButton*> buttons = barButtons();
    return std::any_of(buttons.begin(), buttons.end(), [](const BulkBarButton* button) { return button->compact(); });
}

bool BulkBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

QAbstractButton* BulkBar::addButton(const QString& icon, const QString& title, bool danger,
                                    std::function<void()> action)
{
    auto* button = new BulkBarButton(icon, title, danger, this);
    if (action)
        connect(button, &QAbstractButton::clicked, this, std::move(action));
    addItem(button);
    return button;
}

void BulkBar::addDivider()
{
    addItem(new Divider(this));
}

void BulkBar::addItem(QWidget* item)
{
    m_row->addWidget(item);
    // Shown now, not at the layout's next turn: a bar rebuilt while it shows is measured with its items.
    item->show();
}

void BulkBar::rebuild()
{
    // The old items stay until the new ones are in: the item at the place of the one that held the keyboard
    // takes it over first ("Mark read" becoming "Mark unread"), so the focus moves once, from button to button,
    // instead of running on along the Tab chain as each old item hides.
    QList<QWidget*> old;
    qsizetype focusAt = -1;
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (widget->hasFocus())
                focusAt = old.size();
            old << widget;
        }
        delete item;
    }
    m_moveMenu = nullptr;
    m_markRead = nullptr;
    // Every action acts on the bar's links as they are when it is pressed.
    auto* count = new CountButton(BulkActions::countText(m_links.size()), this);
    connect(count, &QAbstractButton::clicked, this, [this] { emit clearPick(); });
    addItem(count);
    addDivider();
    addButton(QStringLiteral("arrow-square-out-duotone"), QStringLiteral("Open"), false, [this] {
        const QList<SavedLink> links = m_links;
        if (BulkActions::asksBeforeOpening(links.size()) &&
            !m_confirm(BulkActions::openTitle(links.size()), QString::fromLatin1(BulkActions::kOpenMessage),
                       BulkActions::openAction(links.size())))
            return;
        m_actions.open(links);
    });
    addButton(QStringLiteral("copy-duotone"), QStringLiteral("Copy links"), false, [this] { m_actions.copy(m_links); });
    if (m_archive) {
        addDivider();
        addButton(QStringLiteral("arrow-counter-clockwise-duotone"), QStringLiteral("Restore"), false, [this] {
            const QSet<QUuid> ids = BulkActions::ids(m_links);
            emit clearPick();
            m_store.linkArchive().restore(ids);
        });
        addButton(QStringLiteral("trash-duotone"), QStringLiteral("Delete forever"), true, [this] {
            const QSet<QUuid> ids = BulkActions::ids(m_links);
            if (!m_confirm(BulkActions::deleteTitle(ids.size()), QString::fromLatin1(BulkActions::kCantUndo),
                           BulkActions::deleteAction(ids.size())))
                return;
            emit unpick(m_actions.deleteForever(ids));
        });
    } else {
        // The actions that end the pick end it first: the bar then keeps its buttons while the links change, and
        // the keyboard goes back to the list before anything of the bar is hidden.
        // Its click pops up the menu of folders, filled below.
        QAbstractButton* move =
            addButton(QStringLiteral("folder-simple-duotone"), QStringLiteral("Move to…"), false, {});
        m_moveMenu = new QMenu(move);
        m_moveMenu->setObjectName(QStringLiteral("moveMenu"));
        QMenu* menu = m_moveMenu;
        connect(move, &QAbstractButton::clicked, move, [move, menu] { menu->popup(move->mapToGlobal(QPoint(0, 0))); });
        // Its look ("Mark read" or "Mark unread") follows the links, below.
        m_markRead = static_cast<BulkBarButton*>(addButton({}, {}, false, [this] {
            m_store.edits().setRead(BulkActions::ids(m_links), !BulkActions::allRead(m_links));
        }));
        addDivider();
        addButton(QStringLiteral("archive-duotone"), QStringLiteral("Archive"), true, [this] {
            const QSet<QUuid> ids = BulkActions::ids(m_links);
            emit clearPick();
            m_store.linkArchive().archive(ids);
        });
        followLinks();
    }
    if (focusAt >= 0 && focusAt < m_row->count()) {
        if (QWidget* heir = m_row->itemAt(int(focusAt))->widget(); heir && heir->focusPolicy() != Qt::NoFocus)
            heir->setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* widget : old) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    adjustSize();
}

void BulkBar::followLinks()
{
    if (m_markRead) {
        const bool allRead = BulkActions::allRead(m_links);
        m_markRead->setLook(allRead ? QStringLiteral("eye-closed-duotone") : QStringLiteral("eye-duotone"),
                            allRead ? QStringLiteral("Mark unread") : QStringLiteral("Mark read"));
    }
    if (!m_moveMenu)
        return;
    // The folders to move to depend on where the links are; the menu's actions are made again, the menu stays.
    m_moveMenu->clear();
    const QSet<QUuid> ids = BulkActions::ids(m_links);
    for (const QString& name : BulkActions::moveTargets(m_folders, m_links)) {
        connect(m_moveMenu->addAction(MoveToMenu::itemText(name, *m_moveMenu)), &QAction::triggered, this,
                [this, ids, name] {
                    emit clearPick();
                    m_store.edits().move(ids, name);
                });
    }
    m_moveMenu->addSeparator();
    connect(m_moveMenu->addAction(QStringLiteral("New Folder…")), &QAction::triggered, this, [this, ids] {
        emit newFolderFor(ids);
        emit clearPick();
    });
    connect(m_moveMenu->addAction(QStringLiteral("Let Brambin Sort Them")), &QAction::triggered, this, [this, ids] {
        emit clearPick();
        m_store.resort(ids);
    });
}

QAbstractButton* BulkBar::button(const QString& title) const
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->text() == title || b->text().endsWith(title))
            return b;
    }
    return nullptr;
}

void BulkBar::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsuleShape(QRectF(rect())), look(DS::card));
    // The 1-point edge lies inside the capsule.
    painter.setPen(QPen(look(DS::border), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsuleShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
}
