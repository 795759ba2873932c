/*
 * A tagged value in which each kind uses only some fields. Bézier and linear curves keep their
 * length, and a Bézier also keeps its control points; a spring keeps a Spring whose settle time
 * becomes the length. valueForProgress and valueAt evaluate curves here, and easingCurve gives Qt
 * animations the same shape.
 */
#include "motion/MotionCurve.h"

#include "motion/SpringEasing.h"

#include <algorithm>
#include <cmath>

MotionCurve::MotionCurve(Kind kind, double seconds, QPointF c1, QPointF c2, Spring spring)
    : m_kind(kind), m_seconds(seconds), m_c1(c1), m_c2(c2), m_spring(spring)
{}

MotionCurve MotionCurve::bezier(double x1, double y1, double x2, double y2, double seconds)
{
    // A negative length becomes 0. The Spring(1, 1) is not used when a curve of this kind is
    // evaluated or compared.
    return {Kind::Bezier, std::max(seconds, 0.0), {x1, y1}, {x2, y2}, Spring(1, 1)};
}

MotionCurve MotionCurve::spring(double response, double damping)
{
    const Spring spring(response, damping);
    return {Kind::Spring, spring.settleSeconds(), {}, {}, spring};
}

MotionCurve MotionCurve::linear(double seconds)
{
    return {Kind::Linear, std::max(seconds, 0.0), {}, {}, Spring(1, 1)};
}

std::chrono::milliseconds MotionCurve::duration() const
{
    return std::chrono::milliseconds(std::llround(m_seconds * 1000));
}

double MotionCurve::valueForProgress(double progress) const
{
    const double p = std::clamp(progress, 0.0, 1.0);
    switch (m_kind) {
    case Kind::Bezier:
        return bezierValue(p);
    case Kind::Spring:
        return m_spring.valueForProgress(p);
    case Kind::Linear:
        return p;
    }
    return p;
}

double MotionCurve::valueAt(double seconds) const
{
    // A spring is sampled in real seconds and snaps to exactly 1 once its settle time has passed.
    // A zero-length Bézier or linear curve is already at its end.
    if (m_kind == Kind::Spring)
        return seconds >= m_seconds ? 1.0 : m_spring.value(seconds);
    if (m_seconds <= 0)
        return 1;
    return valueForProgress(seconds / m_seconds);
}

QEasingCurve MotionCurve::easingCurve() const
{
    switch (m_kind) {
    case Kind::Bezier: {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        // Qt's BezierSpline begins at (0, 0), so one segment ending at (1, 1) gives the whole
        // timing curve.
        curve.addCubicBezierSegment(m_c1, m_c2, QPointF(1, 1));
        return curve;
    }
    case Kind::Spring:
        return SpringEasing::curve(m_spring.damping());
    case Kind::Linear:
        break;
    }
    return QEasingCurve(QEasingCurve::Linear);
}

bool MotionCurve::operator==(const MotionCurve& other) const
{
    if (m_kind != other.m_kind)
        return false;
    // Springs compare by their tuning alone, since their length follows from it. Other kinds
    // compare length and control points.
    if (m_kind == Kind::Spring)
        return m_spring.response() == other.m_spring.response() && m_spring.damping() == other.m_spring.damping();
    return m_seconds == other.m_seconds && m_c1 == other.m_c1 && m_c2 == other.m_c2;
}

// y at the curve parameter whose x is `x`. x(s) rises monotonically for control x values within 0..1, so
// Newton steps from a good guess converge fast, and bisection catches the flat spots.
double MotionCurve::bezierValue(double x) const
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const auto axis = [](double s, double a, double b) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    const auto slope = [](double s, double a, double b) {
        const double r = 1 - s;
        return 3 * r * r * a + 6 * r * s * (b - a) + 3 * s * s * (1 - b);
    };
    const double x1 = m_c1.x(), x2 = m_c2.x();
    // Starting at s = x is close when the curve is near linear. Newton is tried for at most 8
    // steps, and a near-zero slope abandons it.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = axis(s, x1, x2) - x;
        if (std::abs(error) < 1e-12)
            return axis(s, m_c1.y(), m_c2.y());
        const double d = slope(s, x1, x2);
        if (std::abs(d) < 1e-9)
            break;
        s = std::clamp(s - error / d, 0.0, 1.0);
    }
    // Falls back to bisection over the whole parameter range. When x(s) is below the target the
    // lower bound moves up, otherwise the upper bound moves down; 60 halvings shrink the bracket
    // to about 1e-18.
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double at = axis(s, x1, x2);
        if (std::abs(at - x) < 1e-12)
            break;
        (at < x ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return axis(s, m_c1.y(), m_c2.y());
}
