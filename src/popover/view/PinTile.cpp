/*
 * A button that draws one pinned link as a rounded card with its site icon centred and its number
 * in the bottom-right corner, and offers an "Unpin" menu. Lift and Dip supply a shadow and
 * transforms. paintEvent paints the shadow before applying the lift and then the dip transform, so
 * the shadow is not moved by them. The icon image is looked up on every paint, and the icon
 * store's changed signal repaints the tile. Unpin only emits unpinRequested with the stored link;
 * acting on it is left to the listener.
 */
#include "popover/view/PinTile.h"

#include "base/KeyCodes.h"
#include "base/KeyGlyphs.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/effects/Dip.h"
#include "design/effects/Lift.h"
#include "design/effects/Shapes.h"
#include "media/SiteIconImages.h"
#include "widgets/Favicon.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

PinTile::PinTile(const SavedLink& link, int number, SiteIconImages* icons, const Motion& motion, const Clock& clock,
                 QWidget* parent)
    : QAbstractButton(parent), m_link(link), m_number(number), m_icons(icons), m_dip(new Dip(this, motion, clock)),
      m_lift(new Lift(this, motion, clock))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The tooltip is the title, two spaces, then the Command-plus-number shortcut text from
    // KeyGlyphs.
    setToolTip(link.title + QStringLiteral("  ") + KeyGlyphs::shortcut(KeyCodes::kCommand, QString::number(number)));
    setAccessibleName(link.title);
    // Without an icon store there is nothing to watch, and the QPointer stays null.
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
}

QMenu* PinTile::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The lambda captures the tile, so the action emits on behalf of this tile's link.
    connect(menu->addAction(QStringLiteral("Unpin")), &QAction::triggered, this,
            [this] { emit unpinRequested(m_link); });
    return menu;
}

QSize PinTile::sizeHint() const
{
    // 42 is only the hint; the Expanding policy lets the strip widen the tile.
    return {42, int(DS::Style::popover.pinHeight)};
}

void PinTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF bounds = QRectF(rect());
    m_lift->paintShadow(painter, Shapes::rounded(bounds, DS::Style::popover.pinRadius));
    painter.setTransform(m_lift->transform(), true);
    painter.setTransform(m_dip->transform(bounds), true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::card));
    painter.drawPath(Shapes::rounded(bounds, DS::Style::popover.pinRadius));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look(DS::line), 1));
    // The border is inset by half a point and its radius reduced by half, so the 1-point stroke
    // lies inside the bounds and follows the fill's curve.
    painter.drawPath(Shapes::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), DS::Style::popover.pinRadius - 0.5));

    std::optional<SiteIconImages::Icon> icon;
    // With no store, icon stays empty and Favicon is given no image.
    if (m_icons)
        icon = m_icons->icon(m_link.url);
    constexpr auto& kPopover = DS::Style::popover;
    const QRectF box(bounds.center() - QPointF(kPopover.pinIcon / 2, kPopover.pinIcon / 2),
                     QSizeF(kPopover.pinIcon, kPopover.pinIcon));
    Favicon::paint(painter, box, kPopover.pinGlyph, Qt::transparent, icon, false, look);

    painter.setFont(Fonts::rounded(DS::Type::tiny, QFont::DemiBold));
    painter.setPen(look(DS::muted));
    painter.drawText(bounds.adjusted(kPopover.pinNumberInset, kPopover.pinNumberInset, -kPopover.pinNumberInset,
                                     -kPopover.pinNumberInset),
                     Qt::AlignRight | Qt::AlignBottom, QString::number(m_number));
}

void PinTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // A fresh menu is made on each right-click; WA_DeleteOnClose frees it when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
