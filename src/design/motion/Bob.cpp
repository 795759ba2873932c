#include "design/motion/Bob.h"

#include "design/motion/ShownLoop.h"
#include "motion/Motion.h"

#include <QWidget>

Bob::Bob(QWidget* host, const Motion& motion, const Clock& clock)
    : QObject(host), m_loop(new ShownLoop(host, motion, clock, kSwingSeconds, true))
{}

bool Bob::running() const
{
    return m_loop->running();
}

namespace {

double swing(double progress)
{
    static const MotionCurve curve = Motion::easeInOut(Bob::kSwingSeconds);
    return curve.valueForProgress(progress);
}

} // namespace

double Bob::up() const
{
    return swing(m_loop->progress());
}

double Bob::upAt(double seconds)
{
    return swing(Loop::progress(seconds, kSwingSeconds, true));
}

QTransform Bob::transform(const QRectF& bounds, double up)
{
    // The offset comes first and the turn is taken about the unmoved centre; QTransform applies the
    // last-named operation to a point first.
    const QPointF c = bounds.center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(-4 + 8 * up);
    t.translate(-c.x(), -c.y());
    t.translate(0, -6 * up);
    return t;
}
