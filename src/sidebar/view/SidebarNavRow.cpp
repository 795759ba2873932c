/*
 * Draws and drives one navigation row of the sidebar. The LibrarySidebar holds the shared state
 * (hover, selection, collapse, the gliding highlight, bump counts); the row reads it on every
 * refresh and paint and sends clicks and the pointer's entries and exits back to it. iconRectIn,
 * textPlaces, changedArea, paint, makeMenu and iconScaleOf take everything they need as arguments,
 * so a view without a widget per row can lay out, repaint and paint rows the same way. setRow
 * chooses between a partial repaint when only the count changed and a full refresh.
 */
#include "sidebar/view/SidebarNavRow.h"

#include "base/ShownText.h"
#include "design/AccessibleText.h"
#include "design/DesignStyle.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/IconMotion.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"
#include "motion/Moves.h"
#include "sidebar/view/LibrarySidebar.h"
#include "sidebar/view/PlainTip.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <algorithm>

namespace {

constexpr const auto& kSidebarRow = DS::Style::sidebarRow;

// Every text in the row uses the rounded face, at the given size and weight.
QFont uiFont(qreal size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::rounded(size, weight);
}

} // namespace

SidebarNavRow::SidebarNavRow(LibrarySidebar& sidebar, const SidebarRow& row, QWidget* parent)
    : QAbstractButton(parent), m_sidebar(sidebar),
      m_motion(new IconMotion(this, sidebar.motion(), sidebar.clock(), sidebar.scheduler())), m_hover(sidebar.clock()),
      m_ticker(new FrameTicker(this, this, [this] { return m_hover.moving(); }))
{
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kSidebarRow.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRow(row);
    // The icon motion starts from the sidebar's current bump count for this section.
    m_motion->setTrigger(sidebar.bumps(row.section));
    // The selection lives in the sidebar; the row only asks for its section, and the sidebar's
    // state then decides how the row is painted.
    connect(this, &QAbstractButton::clicked, this, [this] { m_sidebar.choose(m_row.section); });
}

void SidebarNavRow::setRow(const SidebarRow& row)
{
    // The old row with the new count equals the new row only when the count is the only
    // difference. An identical row fails the second test and takes the full path below. Example:
    // {"Inbox", 3} becoming {"Inbox", 4} takes the partial path.
    SidebarRow counted = m_row;
    counted.count = row.count;
    if (counted == row && row != m_row) {
        // A count that changed draws only where it stands (the title too when it is shortened beside it); the
        // tooltip carries it while collapsed.
        const QRect changed =
            changedArea(QRectF(rect()), m_row, row, m_sidebar.collapsed(), m_sidebar.isSelected(row.section));
        m_row = row;
        setToolTip(plainTip(m_row.help(m_sidebar.collapsed())));
        update(changed);
        return;
    }
    // Compared before the assignment; only a new icon resets the motion and prepares the glyph.
    const bool iconChanged = row.icon != m_row.icon;
    m_row = row;
    if (iconChanged) {
        m_motion->setMove(Moves::icon(row.icon), Moves::anchor(row.icon));
        // Read while the window is still being made, not in its first paint.
        DuoIcon::shared().prepare(row.icon);
    }
    AccessibleText::setName(this, row.title);
    refresh();
}

void SidebarNavRow::refresh()
{
    setToolTip(plainTip(m_row.help(m_sidebar.collapsed())));
    // Animates only when the target changes, so repeated refreshes do not restart a hover that is
    // already running.
    const double hovered = m_sidebar.hovered() == m_row.section ? 1 : 0;
    if (hovered != m_hover.target()) {
        m_hover.animate(hovered, Motion::easeOut(0.18));
        // The ticker was built with the tween's moving state as its condition; the kick starts it
        // for the new animation.
        m_ticker->kick();
    }
    update();
}

void SidebarNavRow::setBumps(int bumps)
{
    m_motion->setTrigger(bumps);
}

double SidebarNavRow::iconScale() const
{
    return iconScaleOf(m_sidebar.isSelected(m_row.section), m_sidebar.motion().reduced(), m_hover.value());
}

// Selected rows and reduced motion keep the icon at its size; otherwise a half-finished hover of
// 0.5 gives 1.03, and full hover gives 1.06.
double SidebarNavRow::iconScaleOf(bool selected, bool reducedMotion, double hover)
{
    if (selected || reducedMotion)
        return 1;
    return 1 + 0.06 * hover;
}

QMenu* SidebarNavRow::makeMenu(QWidget* parent)
{
    return makeMenu(m_row, m_sidebar, parent);
}

// Only folders have a menu. The actions capture the folder's name by value, so they act on the
// folder the menu was made for even if the row changes while it is open. The sidebar is their
// context object, so the connections end with it.
QMenu* SidebarNavRow::makeMenu(const SidebarRow& row, LibrarySidebar& sidebar, QWidget* parent)
{
    if (row.section.kind() != LibrarySection::Kind::Folder)
        return nullptr;
    auto* menu = new QMenu(parent);
    const QString name = row.section.name();
    LibrarySidebar* owner = &sidebar;
    connect(menu->addAction(QStringLiteral("Edit Folder…")), &QAction::triggered, &sidebar,
            [owner, name] { owner->editFolder(name); });
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Delete Folder…"));
    DesignStyle::markDestructive(remove);
    connect(remove, &QAction::triggered, &sidebar, [owner, name] { owner->deleteFolder(name); });
    return menu;
}

QSize SidebarNavRow::sizeHint() const
{
    // The icon plus padding on both sides, which is the row's width when the sidebar is collapsed.
    return {int(kSidebarRow.icon + 2 * kSidebarRow.padding), kSidebarRow.height};
}

QRectF SidebarNavRow::iconRect() const
{
    return iconRectIn(QRectF(rect()), m_sidebar.collapsed());
}

QRectF SidebarNavRow::iconRectIn(const QRectF& bounds, bool collapsed)
{
    // Centred on the fixed row height rather than on the bounds' height.
    const qreal top = (kSidebarRow.height - kSidebarRow.icon) / 2;
    if (collapsed)
        return {(bounds.width() - kSidebarRow.icon) / 2, top, kSidebarRow.icon, kSidebarRow.icon};
    return {kSidebarRow.padding, top, kSidebarRow.icon, kSidebarRow.icon};
}

QFont SidebarNavRow::titleFont(bool selected)
{
    return uiFont(DS::Type::headline, selected ? QFont::DemiBold : QFont::Normal);
}

SidebarNavRow::TextPlaces SidebarNavRow::textPlaces(const QRectF& bounds, const SidebarRow& row, bool collapsed)
{
    const QRectF icon = iconRectIn(bounds, collapsed);
    TextPlaces places;
    // The title runs from just after the icon to the right padding. A trailing count then takes
    // the right end of that space, and the title gives it up plus a 4-point gap.
    places.title = QRectF(icon.right() + kSidebarRow.spacing, 0,
                          bounds.width() - kSidebarRow.padding - icon.right() - kSidebarRow.spacing, bounds.height());
    const QString count = QString::number(row.count);
    switch (row.trailing()) {
    case SidebarRow::Trailing::Pill: {
        const QFontMetricsF metrics(uiFont(DS::Type::footnote, QFont::Bold));
        // The pill is the count's advance plus 16 in width and the line height plus 2 in height,
        // centred vertically.
        const QSizeF size(metrics.horizontalAdvance(count) + 16, metrics.height() + 2);
        places.count = QRectF(places.title.right() - size.width(), (bounds.height() - size.height()) / 2, size.width(),
                              size.height());
        places.title.setRight(places.count.left() - 4);
        break;
    }
    case SidebarRow::Trailing::Count: {
        const qreal width = QFontMetricsF(uiFont(DS::Type::body)).horizontalAdvance(count);
        places.count = QRectF(places.title.right() - width, 0, width, bounds.height());
        places.title.setRight(places.count.left() - 4);
        break;
    }
    case SidebarRow::Trailing::None:
        break;
    }
    return places;
}

QRect SidebarNavRow::changedArea(const QRectF& bounds, const SidebarRow& before, const SidebarRow& now, bool collapsed,
                                 bool selected)
{
    // The result is empty when nothing changed and the whole row when anything besides the count
    // changed. Otherwise it is only the count's area, or the whole row when the title's elision
    // may differ.
    if (before == now)
        return {};
    const QRect whole = bounds.toAlignedRect();
    SidebarRow counted = before;
    counted.count = now.count;
    if (counted != now)
        return whole;
    // Collapsed, a count shows only as the dot over the icon.
    if (collapsed)
        return before.dot() == now.dot() ? QRect() : whole;
    const TextPlaces was = textPlaces(bounds, before, collapsed);
    const TextPlaces is = textPlaces(bounds, now, collapsed);
    // The title is drawn the same beside counts as wide, and beside counts of other widths while it fits beside
    // both; one shortened beside either is drawn again.
    if (was.title.width() != is.title.width()) {
        const qreal title = QFontMetricsF(titleFont(selected)).horizontalAdvance(ShownText::oneLine(now.title));
        // Example: if the title is 80 wide and its place shrinks from 90 to 85, it fits beside
        // both counts and is left alone; if the place shrinks to 75, the title is elided and the
        // whole row is repainted.
        if (title > std::min(was.title.width(), is.title.width()))
            return whole;
    }
    // Glyphs and the pill's edge reach a little past their advances.
    return was.count.united(is.count).adjusted(-kSidebarRow.countBleed, 0, kSidebarRow.countBleed, 0).toAlignedRect() &
           whole;
}

void SidebarNavRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Gathers the sidebar's state into Paint, so the static paint can draw a row without a widget.
    Paint how;
    how.collapsed = m_sidebar.collapsed();
    how.selected = m_sidebar.isSelected(m_row.section);
    how.hovered = m_sidebar.hovered() == m_row.section;
    how.hover = m_hover.value();
    how.iconScale = iconScale();
    how.iconMotion = m_motion->transform(iconRect());
    how.highlight = m_sidebar.highlightIn(this);
    how.highlightOpacity = m_sidebar.highlightOpacity();
    if (m_row.appId)
        how.appImage = m_sidebar.appIcon(m_row.appId);
    paint(painter, Look(this), QRectF(rect()), m_row, how);
}

void SidebarNavRow::paint(QPainter& painter, const Look& look, const QRectF& bounds, const SidebarRow& row,
                          const Paint& how)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = how.selected;

    // The selection highlight is the sidebar's: while it glides, each row draws the part that crosses it.
    if (how.highlight) {
        painter.save();
        // Clipped to this row, so each row draws only its own slice of the shared highlight
        // rectangle.
        painter.setClipRect(bounds, Qt::IntersectClip);
        Shapes::fillRounded(painter, *how.highlight, kSidebarRow.radius, look.accentFill(), how.highlightOpacity);
        painter.restore();
    }
    // The hover wash is drawn only on unselected rows, at the tween's current strength.
    if (!selected && how.hover > 0)
        Shapes::fillRounded(painter, bounds, kSidebarRow.radius, look(DS::sidebarRowHover), how.hover);

    const QRectF icon = iconRectIn(bounds, how.collapsed);
    painter.save();
    const double scale = how.iconScale;
    // Scales about the icon's centre. In the product, the icon motion is applied before this
    // growth.
    QTransform grow;
    grow.translate(icon.center().x(), icon.center().y());
    grow.scale(scale, scale);
    grow.translate(-icon.center().x(), -icon.center().y());
    painter.setTransform(how.iconMotion * grow, true);
    if (!how.appImage.isNull()) {
        how.appImage.paint(&painter, icon.toAlignedRect());
    } else {
        // Colour precedence: a tinted row's folder colour, then the accent when selected, the
        // hover colour under the pointer, and otherwise the plain navigation colour.
        QColor color = look(DS::navIcon);
        if (row.tinted)
            color = look.folder(row.section.name());
        else if (selected)
            color = look.accent();
        else if (how.hovered)
            color = look(DS::sidebarIconHover);
        DuoIcon::shared().paint(painter, icon, row.icon, color);
    }
    painter.restore();

    // Collapsed rows show only the icon and, when the row calls for it, the dot; no title and no
    // count.
    if (how.collapsed) {
        if (row.dot()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.accentFill());
            // The dot sits at the icon's top-right corner, pushed outward by dotOutX and dotOutY.
            painter.drawEllipse(QRectF(icon.right() - kSidebarRow.dot + kSidebarRow.dotOutX,
                                       icon.top() - kSidebarRow.dotOutY, kSidebarRow.dot, kSidebarRow.dot));
        }
        return;
    }

    const TextPlaces places = textPlaces(bounds, row, how.collapsed);
    const QString count = QString::number(row.count);
    switch (row.trailing()) {
    case SidebarRow::Trailing::Pill: {
        const QRectF& pill = places.count;
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.accentFill());
        painter.drawPath(Shapes::rounded(pill, pill.height() / 2));
        painter.setFont(uiFont(DS::Type::footnote, QFont::Bold));
        painter.setPen(look.onAccent());
        painter.drawText(pill, Qt::AlignCenter, count);
        break;
    }
    case SidebarRow::Trailing::Count:
        // The desktop's UI fonts set digits in equal widths already; Qt here has no switch to ask for them.
        painter.setFont(uiFont(DS::Type::body));
        painter.setPen(look(DS::faint));
        painter.drawText(places.count, Qt::AlignVCenter | Qt::AlignRight, count);
        break;
    case SidebarRow::Trailing::None:
        break;
    }
    const QRectF& text = places.title;
    const QFont titleFont = SidebarNavRow::titleFont(selected);
    painter.setFont(titleFont);
    painter.setPen(look(DS::text));
    // The width is kept at zero or above, so very narrow rows ask for an elision into no room
    // rather than a negative width.
    const QString title = QFontMetricsF(titleFont).elidedText(ShownText::oneLine(row.title), Qt::ElideRight,
                                                              std::max<qreal>(0, text.width()));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
}

void SidebarNavRow::enterEvent(QEnterEvent* event)
{
    // The sidebar keeps the hovered section; the row only reports entering and leaving.
    m_sidebar.setPointer(m_row.section, true);
    QAbstractButton::enterEvent(event);
}

void SidebarNavRow::leaveEvent(QEvent* event)
{
    m_sidebar.setPointer(m_row.section, false);
    QAbstractButton::leaveEvent(event);
}

void SidebarNavRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = makeMenu(this)) {
        // The menu deletes itself when closed, so the row keeps no pointer to it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}
