/*
 * Raises a host and fades a shadow under it while the pointer is on it. The event filter feeds
 * enter and leave to setOn, which animates the rise and shadow tweens and kicks the ticker until
 * both rest. The shadow is a blurred shape tinted to the shadow colour and drawn with its opacity
 * scaled by strength. The member paintShadow reuses its last image while the shape and pixel ratio
 * match; the static one builds a fresh image on every call.
 */
#include "design/effects/Lift.h"

#include "design/Tokens.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shadow.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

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
    // Under reduced motion the rise snaps to 0 and only the shadow fades, so the content never
    // moves.
    if (m_motion.reduced()) {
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
    return Shadow::margin(kShadowBlur);
}

QImage Lift::shadowImage(const QPainterPath& shape, qreal devicePixelRatio)
{
    QImage image = Shadow::image(shape, kShadowBlur, devicePixelRatio);
    {
        // The shadow's colour at full strength; its opacity is laid on when it is drawn.
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), QColor(kShadow.rgb()));
    }
    return image;
}

void Lift::drawShadow(QPainter& painter, const QPainterPath& shape, const QImage& image, double strength)
{
    if (strength <= 0)
        return;
    painter.save();
    // Multiplies the painter's opacity, the colour's alpha and the strength capped at 1. With an
    // alpha of 0.18, strength 0.5 draws at 0.09.
    painter.setOpacity(painter.opacity() * kShadow.alphaF() * std::min(strength, 1.0));
    const int margin = shadowMargin();
    // The image carries the margin around the shape's bounds, so it is shifted back by that margin
    // and down by the drop. The margin is ceil(7 × 1.5) = 11, so bounds at (0, 0) land the image
    // at (-11, -7).
    painter.drawImage(shape.boundingRect().topLeft() + QPointF(-margin, kShadowDrop - margin), image);
    painter.restore();
}

void Lift::paintShadow(QPainter& painter, const QPainterPath& shape) const
{
    const double strength = shadow();
    if (strength <= 0)
        return;
    const qreal dpr = painter.device()->devicePixelRatioF();
    // The image is rebuilt when none is cached, the shape differs or the device's pixel ratio
    // differs from the image's.
    if (m_image.isNull() || m_imageShape != shape || m_image.devicePixelRatio() != dpr) {
        m_image = shadowImage(shape, dpr);
        m_imageShape = shape;
    }
    drawShadow(painter, shape, m_image, strength);
}

void Lift::paintShadow(QPainter& painter, const QPainterPath& shape, double strength)
{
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
