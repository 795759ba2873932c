/*
 * An icon that shows its active state by colour and pops its scale when switched on. A Tween holds
 * the scale, and a FrameTicker runs while the tween reports it is moving. paintEvent draws through
 * the static paint(), which other painters can also call with their own scale.
 */
#include "design/controls/PopIcon.h"

#include "design/Look.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Dip.h"
#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"

#include <QPainter>

PopIcon::PopIcon(const QString& name, bool on, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_name(name), m_on(on), m_kit(kit), m_scale(kit.clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return m_scale.moving(); }))
{
    // Clicks pass through to the control beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void PopIcon::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    // The pop jumps to 0.8 and springs back to 1; with motion reduced the scale stays at 1.
    if (on && !m_kit.motion.reduced()) {
        static const MotionCurve spring = MotionCurve::spring(0.38, 0.7);
        m_scale.set(kPopped);
        m_scale.animate(1, spring);
    }
    m_ticker->kick();
}

void PopIcon::paint(QPainter& painter, const QRectF& square, const QString& name, bool on, double scale,
                    const Look& look)
{
    painter.save();
    // Combined with the painter's current transform, so the caller's placement still applies.
    painter.setTransform(Dip::transform(square, scale), true);
    RowPaint::icon(painter, square, name, look(on ? DS::ink : DS::quiet));
    painter.restore();
}

void PopIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_name, m_on, scale(), Look(this));
}
