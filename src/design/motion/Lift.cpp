/*
 * Lifts a widget while the pointer is over it. Enter and Leave turn into setOn, which moves two
 * tweens, the rise and the shadow's strength, toward 1 or 0, and the ticker runs while either
 * moves. The shadow is the shape filled black with a margin around it, its alpha blurred, then
 * tinted; drawShadow lays it lowered by kShadowDrop at the colour's alpha times the strength.
 */
#include "design/motion/Lift.h"

#include "design/Tokens.h"
#include "design/motion/FrameTicker.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

// A Gaussian blur of the alpha channel, approximated by three box blurs each way. The blur radius is taken as
// twice the Gaussian's standard deviation, as drawing tools give shadow radii.
void blurAlpha(QImage& image, double sigma)
{
    // A sigma of 4 gives (√65 − 1) / 2 ≈ 3.53, rounded to 4, so each pass averages 9 pixels; the
    // box is never narrower than radius 1.
    const int boxRadius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int w = image.width(), h = image.height();
    // One buffer of the longer side serves both passes; each row or column is copied into it
    // first, so in-place writes never feed later sums.
    std::vector<int> line(std::max(w, h));
    const auto pass = [&](int count, int length, auto pixel) {
        for (int i = 0; i < count; ++i) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                for (int j = 0; j < length; ++j)
                    line[j] = qAlpha(*pixel(i, j));
                int sum = 0;
                // Pixels past either end count as 0, so the blur fades out into the margin.
                for (int j = -boxRadius; j <= boxRadius; ++j)
                    sum += (j >= 0 && j < length) ? line[j] : 0;
                const int span = 2 * boxRadius + 1;
                for (int j = 0; j < length; ++j) {
                    *pixel(i, j) = qRgba(0, 0, 0, sum / span);
                    const int out = j - boxRadius, in = j + boxRadius + 1;
                    // Slides the window one pixel: the pixel entering ahead is added and the one
                    // leaving behind is dropped.
                    sum += (in < length ? line[in] : 0) - (out >= 0 ? line[out] : 0);
                }
            }
        }
    };
    const auto at = [&](int x, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)) + x; };
    // Rows first, then columns; every pixel written keeps only alpha, with colour channels 0.
    pass(h, w, [&](int y, int x) { return at(x, y); });
    pass(w, h, [&](int x, int y) { return at(x, y); });
}

// The same in both appearances.
const QColor kShadow = DS::liftShadow.resolve(ColorScheme::Light);

} // namespace

Lift::Lift(QWidget* host, const Motion& motion, const Clock& clock)
    : QObject(host), m_host(host), m_motion(motion), m_rise(clock), m_shadow(clock),
      m_ticker(new FrameTicker(this, host, [this] { return m_rise.moving() || m_shadow.moving(); }))
{
    host->installEventFilter(this);
}

void Lift::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (m_motion.reduced()) {
        // Under reduced motion the widget never rises; only the shadow fades, over 0.18 s.
        m_rise.set(0);
        m_shadow.animate(on ? 1 : 0, Motion::easeOut(0.18));
    } else {
        m_rise.animate(on ? 1 : 0, Motion::place());
        m_shadow.animate(on ? 1 : 0, Motion::place());
    }
    m_ticker->kick();
}

int Lift::shadowMargin()
{
    return int(std::ceil(kShadowBlur * 1.5));
}

QImage Lift::shadowImage(const QPainterPath& shape, qreal devicePixelRatio)
{
    const int margin = shadowMargin();
    const QRectF bounds = shape.boundingRect();
    // If kShadowBlur were 8, the margin would be 12, and a 100×40 shape at ratio 2 would give a
    // 248×128 image.
    const QSize size = (bounds.size() + QSizeF(2 * margin, 2 * margin)).toSize() * devicePixelRatio;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.translate(margin - bounds.left(), margin - bounds.top());
        painter.fillPath(shape, Qt::black);
    }
    blurAlpha(image, kShadowBlur / 2 * devicePixelRatio);
    {
        // The shadow's colour at full strength; its opacity is laid on when it is drawn.
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), QColor(kShadow.rgb()));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void Lift::drawShadow(QPainter& painter, const QPainterPath& shape, const QImage& image, double strength)
{
    if (strength <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * kShadow.alphaF() * std::min(strength, 1.0));
    const int margin = shadowMargin();
    // The image's corner sits one margin above and left of the shape's bounds, where the shape was
    // painted into it, then drops by kShadowDrop.
    painter.drawImage(shape.boundingRect().topLeft() + QPointF(-margin, kShadowDrop - margin), image);
    painter.restore();
}

void Lift::paintShadow(QPainter& painter, const QPainterPath& shape) const
{
    const double strength = shadow();
    if (strength <= 0)
        return;
    const qreal dpr = painter.device()->devicePixelRatioF();
    // Rebuilt on first use, for a new shape, or for a different pixel ratio, such as on another
    // screen.
    if (m_image.isNull() || m_imageShape != shape || m_image.devicePixelRatio() != dpr) {
        m_image = shadowImage(shape, dpr);
        m_imageShape = shape;
    }
    drawShadow(painter, shape, m_image, strength);
}

void Lift::paintShadow(QPainter& painter, const QPainterPath& shape, double strength)
{
    // A fresh image is built on every call; nothing is kept.
    if (strength > 0)
        drawShadow(painter, shape, shadowImage(shape, painter.device()->devicePixelRatioF()), strength);
}

bool Lift::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter)
        setOn(true);
    else if (event->type() == QEvent::Leave)
        setOn(false);
    return QObject::eventFilter(watched, event);
}
