#include "design/effects/Shimmer.h"

#include "design/Tokens.h"
#include "design/effects/ShownLoop.h"
#include "motion/Loop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {

// The band: 0.6 of the width wide, its centre moved from the middle by width × phase × 1.3, so that at -1 and
// 1 it lies wholly outside.
QRectF bandRect(const QRectF& bounds, double phase)
{
    const double width = bounds.width() * 0.6;
    const double centre = bounds.center().x() + bounds.width() * phase * 1.3;
    return {centre - width / 2, bounds.top(), width, bounds.height()};
}

void fillBand(QPainter& painter, const QRectF& band)
{
    const QColor bright = DS::shimmerBand.resolve(ColorScheme::Light); // the same in both appearances
    QColor clear = bright;
    clear.setAlpha(0);
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, clear);
    gradient.setColorAt(0.5, bright);
    gradient.setColorAt(1, clear);
    painter.fillRect(band, gradient);
}

} // namespace

Shimmer::Shimmer(QWidget* host, const Motion& motion, const Clock& clock)
    : QObject(host), m_host(host), m_loop(new ShownLoop(host, motion, clock, kSweepSeconds, false))
{}

bool Shimmer::running() const
{
    return m_loop->running();
}

double Shimmer::phase() const
{
    return -1 + 2 * m_loop->progress();
}

double Shimmer::phaseAt(double seconds)
{
    return -1 + 2 * Loop::progress(seconds, kSweepSeconds, false);
}

void Shimmer::paint(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& content) const
{
    // The sweep runs from the leading side, which is the right one in a right-to-left layout.
    paint(painter, bounds, m_host->isRightToLeft() ? -phase() : phase(), content);
}

void Shimmer::paint(QPainter& painter, const QRectF& bounds, double phase,
                    const std::function<void(QPainter&)>& content)
{
    const QRectF band = bandRect(bounds, phase) & bounds;
    if (band.isEmpty()) {
        content(painter);
        return;
    }
    // The content goes into a layer of its own, so that the band can take the content's alpha as its mask.
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QRect pixels = bounds.toAlignedRect();
    QImage layer(pixels.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter inLayer(&layer);
        inLayer.setRenderHints(painter.renderHints());
        inLayer.translate(-pixels.topLeft());
        content(inLayer);
        inLayer.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        fillBand(inLayer, bandRect(bounds, phase));
    }
    painter.drawImage(pixels.topLeft(), layer);
}

void Shimmer::paintBand(QPainter& painter, const QPainterPath& shape, const QRectF& bounds, double phase)
{
    const QRectF band = bandRect(bounds, phase);
    if (!band.intersects(bounds))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);
    fillBand(painter, band);
    painter.restore();
}
