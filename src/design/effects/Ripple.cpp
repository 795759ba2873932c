/*
 * Plays an accent outline that swells and fades each time its trigger changes. setTrigger resets
 * the swell tween to 0, animates it to 1 after a delay and kicks the ticker to repaint each frame.
 * Scale and opacity both derive from that one value, and paint scales the outline about the
 * content's centre.
 */
#include "design/effects/Ripple.h"

#include "design/Look.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QPainter>
#include <QWidget>

Ripple::Ripple(QWidget* host, const Motion& motion, const Clock& clock)
    : QObject(host), m_host(host), m_motion(motion), m_swell(clock, 1),
      m_ticker(new FrameTicker(this, host, [this] { return m_swell.moving(); }))
{}

void Ripple::setTrigger(int trigger)
{
    // Returns early when m_trigger.change reports no change or motion is reduced, leaving any
    // running ripple as it is.
    if (!m_trigger.change(trigger) || m_motion.reduced())
        return;
    // Back at the content's size and shown at once, even in the middle of a ripple, then swell and fade.
    m_swell.set(0);
    m_swell.animate(1, Motion::easeOut(0.5), 0.16);
    m_ticker->kick();
}

void Ripple::paint(QPainter& painter, const QRectF& content) const
{
    paint(painter, content, Look(m_host).accent(), scale(), opacity());
}

void Ripple::paint(QPainter& painter, const QRectF& content, const QColor& accent, double scale, double opacity)
{
    if (opacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is scaled about the centre: at scale 1.7, a 20-point rect reaches 7 points past
    // each side.
    const QPointF c = content.center();
    painter.translate(c);
    painter.scale(scale, scale);
    painter.translate(-c);
    painter.setOpacity(painter.opacity() * opacity);
    // The line lies inside the shape's edge.
    const double inset = kLineWidth / 2;
    painter.setPen(QPen(accent, kLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Shapes::rounded(content.adjusted(inset, inset, -inset, -inset), kRadius - inset));
    painter.restore();
}
