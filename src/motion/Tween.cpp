/*
 * Computes an animated value lazily from the clock. animate() records the start value, target,
 * curve and start time, and value() interpolates between them at each read.
 */
#include "motion/Tween.h"

#include "base/Clock.h"

Tween::Tween(const Clock& clock, double value) : m_clock(clock), m_from(value), m_to(value) {}

void Tween::set(double target)
{
    m_from = m_to = target;
    m_curve.reset();
}

void Tween::animate(double target, const MotionCurve& curve, double delaySeconds)
{
    // Read before the fields change, so retargeting mid-flight starts from the current value.
    const double from = value();
    m_curve = curve;
    m_start = m_clock.now().addMSecs(qRound64(delaySeconds * 1000));
    m_from = from;
    m_to = target;
}

double Tween::elapsed() const
{
    return m_start.msecsTo(m_clock.now()) / 1000.0;
}

double Tween::value() const
{
    if (!m_curve)
        return m_to;
    const double t = elapsed();
    if (t <= 0)
        return m_from;
    if (t >= m_curve->seconds())
        return m_to;
    return m_from + (m_to - m_from) * m_curve->valueAt(t);
}

bool Tween::moving() const
{
    return m_curve && elapsed() < m_curve->seconds();
}
