#include "design/effects/Bob.h"

#include "design/effects/ShownLoop.h"
#include "motion/Motion.h"

#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kRaise = 6;   // points at the top of the swing
constexpr double kTurn = 4;    // degrees either way
constexpr int kFastestMs = 16; // a display frame
constexpr int kSlowestMs = 250;

} // namespace

Bob::Bob(QWidget* host, const Motion& motion, const Clock& clock)
    : QObject(host), m_host(host), m_loop(new ShownLoop(host, motion, clock, kSwingSeconds, true))
{
    m_loop->setPace({[this] { return nextRepaintMs(); }, [this] { return reach(); }});
}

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

QRect Bob::reach() const
{
    if (m_area.isEmpty())
        return m_host->rect();
    // The turn moves a corner by its distance from the centre times the angle; the raise lifts it all.
    const double half = std::hypot(m_area.width(), m_area.height()) / 2;
    const double turn = half * (1 - std::cos(qDegreesToRadians(kTurn))) + half * std::sin(qDegreesToRadians(kTurn));
    return m_area.adjusted(-turn - 1, -turn - kRaise - 1, turn + 1, turn + 1).toAlignedRect();
}

int Bob::nextRepaintMs() const
{
    // How fast the farthest point moves now, in points per second: the raise and the turn of a corner.
    const double p = m_loop->progress();
    const double step = p < 0.5 ? 0.01 : -0.01;
    const double upPerSecond = std::abs(swing(p + step) - swing(p)) / std::abs(step) / kSwingSeconds;
    const QRectF area = m_area.isEmpty() ? QRectF(m_host->rect()) : m_area;
    const double half = std::hypot(area.width(), area.height()) / 2;
    const double pointsPerUp = kRaise + half * qDegreesToRadians(2 * kTurn);
    const double pixelsPerSecond = upPerSecond * pointsPerUp * m_host->devicePixelRatioF();
    if (pixelsPerSecond <= 0)
        return kSlowestMs;
    return std::clamp(int(1000 / pixelsPerSecond), kFastestMs, kSlowestMs);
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
    t.rotate(-kTurn + 2 * kTurn * up);
    t.translate(-c.x(), -c.y());
    t.translate(0, -kRaise * up);
    return t;
}
