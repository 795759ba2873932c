/*
 * Scales a button's drawing about its centre with a Tween, driven by the button's pressed and
 * released signals and repainted by a FrameTicker while it moves.
 */
#include "design/effects/Dip.h"

#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"

#include <QAbstractButton>

Dip::Dip(QAbstractButton* button, const Motion& motion, const Clock& clock)
    : QObject(button), m_motion(motion), m_scale(clock, 1),
      m_ticker(new FrameTicker(this, button, [this] { return m_scale.moving(); }))
{
    // The button says pressed and released also when a held pointer slides off it and back on.
    connect(button, &QAbstractButton::pressed, this, [this] { pressedChanged(true); });
    connect(button, &QAbstractButton::released, this, [this] { pressedChanged(false); });
}

void Dip::pressedChanged(bool down)
{
    // Under reduced motion a press also aims at 1, so the scale stays unchanged.
    m_scale.animate(down && !m_motion.reduced() ? kPressed : 1, Motion::quick());
    m_ticker->kick();
}

QTransform Dip::transform(const QRectF& bounds, double scale)
{
    const QPointF c = bounds.center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(scale, scale);
    t.translate(-c.x(), -c.y());
    return t;
}
