/*
 * Draws a site's icon tile in two ways: as a widget that looks up its icon in SiteIconImages by
 * address, or through the static paint(), which other painters call with an icon they have already
 * looked up. The widget repaints whenever the images announce a change, so an icon that arrives
 * later replaces the globe with no further calls.
 */
#include "widgets/Favicon.h"

#include "design/DuoIcon.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Shapes.h"

#include <QPainter>
#include <cmath>

Favicon::Favicon(SiteIconImages* images, const QString& url, Style style, QWidget* parent)
    : QWidget(parent), m_images(images), m_url(url), m_style(style)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_images)
        connect(m_images, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
}

QSize Favicon::sizeHint() const
{
    // The box may be fractional, so it is rounded up and the tile is never clipped: a box of 27.5
    // asks for 28 × 28.
    const int side = int(std::ceil(m_style.box));
    return {side, side};
}

void Favicon::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    update();
}

void Favicon::paint(QPainter& painter, const QRectF& box, qreal iconSide, const QColor& fill,
                    const std::optional<SiteIconImages::Icon>& icon, bool invertDark, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent fill draws no tile, which leaves the icon alone on the background.
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(Shapes::rounded(box, DS::Radius::siteTileRatio * box.width()));
    }
    const QRectF square(box.center() - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide));
    if (icon && !icon->image.isNull()) {
        // The icon is scaled once, to device pixels, so that it stays sharp. A 16-point square at
        // ratio 2 becomes 32 × 32 pixels. A painter with no device uses ratio 1, and at least one
        // pixel is always kept.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const int pixels = std::max(1, int(std::ceil(iconSide * ratio)));
        QImage image = icon->image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
        if ((invertDark || look.isDark()) && icon->dark)
            image.invertPixels(QImage::InvertRgb);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(square, image);
    } else {
        // The globe keeps a symbol's natural size rather than filling a large icon square.
        const qreal side = std::min<qreal>(iconSide, 15);
        const QRectF globe(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        DuoIcon::shared().paint(painter, globe, QStringLiteral("globe-duotone"), look(DS::muted));
    }
    // restore() undoes the hints, pen and brush set here, so a caller that paints more afterwards
    // keeps its own state.
    painter.restore();
}

void Favicon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    std::optional<SiteIconImages::Icon> icon;
    if (m_images)
        icon = m_images->icon(m_url);
    const QRectF box(0, 0, m_style.box, m_style.box);
    paint(painter, box, m_style.icon, look(m_style.fill), icon, m_style.invertDark, look);
}
