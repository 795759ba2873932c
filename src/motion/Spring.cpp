#include "motion/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSmallest = 1e-6;
// Within this distance of 1 the closed forms of the two damped regimes lose precision; the critical form is
// used instead.
constexpr double kCriticalBand = 1e-6;

// Bisection on a predicate that is true at `lo` and false at `hi`; answers the boundary.
template <class Pred> double boundary(double lo, double hi, Pred stillTrue)
{
    for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
        const double mid = (lo + hi) / 2;
        (stillTrue(mid) ? lo : hi) = mid;
    }
    return hi;
}

} // namespace

Spring::Spring(double response, double damping)
    : m_response(std::max(response, kSmallest)), m_damping(std::max(damping, kSmallest))
{
    m_omega = 2 * std::numbers::pi / m_response;
    m_decay = m_damping * m_omega;
    m_ringing = m_damping < 1 ? m_omega * std::sqrt(1 - m_damping * m_damping) : 0;
    const double spread = m_damping > 1 ? m_omega * std::sqrt(m_damping * m_damping - 1) : 0;
    m_slow = m_decay - spread;
    m_fast = m_decay + spread;
    m_settle = findSettle();
}

// Signed distance from the target: -1 at release, with zero velocity.
double Spring::offset(double t) const
{
    if (t <= 0)
        return -1;
    if (std::abs(m_damping - 1) < kCriticalBand)
        return -(1 + m_omega * t) * std::exp(-m_omega * t);
    if (m_damping < 1)
        return -std::exp(-m_decay * t) * (std::cos(m_ringing * t) + m_decay / m_ringing * std::sin(m_ringing * t));
    return -(m_fast * std::exp(-m_slow * t) - m_slow * std::exp(-m_fast * t)) / (m_fast - m_slow);
}

double Spring::value(double seconds) const
{
    return 1 + offset(seconds);
}

double Spring::valueForProgress(double progress) const
{
    if (progress >= 1)
        return 1;
    return value(progress * m_settle);
}

double Spring::findSettle() const
{
    const auto outside = [this](double t) { return std::abs(offset(t)) > kSettleTolerance; };
    if (m_damping >= 1 - kCriticalBand) {
        // No overshoot: the distance shrinks steadily, so the one crossing of the tolerance is the answer.
        double hi = m_response;
        while (outside(hi))
            hi *= 2;
        return boundary(0, hi, outside);
    }
    // Ringing: the peaks of the distance fall at multiples of half the damped period, each exp(-decay * t)
    // high. After the last peak above the tolerance the distance falls through it once on its way to zero,
    // and every later swing stays inside.
    const double halfPeriod = std::numbers::pi / m_ringing;
    const double lastPeak = std::floor(std::log(1 / kSettleTolerance) / (m_decay * halfPeriod));
    const double peak = lastPeak * halfPeriod;
    const bool startsBelow = offset(peak) < 0;
    const double zero = boundary(peak, peak + halfPeriod, [&](double t) { return (offset(t) < 0) == startsBelow; });
    return boundary(peak, zero, outside);
}
