#pragma once

#include "motion/Spring.h"

#include <QEasingCurve>
#include <QPointF>
#include <chrono>

// One way of moving from a start to an end value over time: a cubic Bézier timing curve or a linear run of a
// given length, or a spring that takes as long as it needs to settle. A plain value.
class MotionCurve
{
public:
    enum class Kind
    {
        Bezier,
        Spring,
        Linear,
    };

    // The timing curve from (0, 0) through the control points (x1, y1) and (x2, y2) to (1, 1).
    static MotionCurve bezier(double x1, double y1, double x2, double y2, double seconds);
    static MotionCurve spring(double response, double damping);
    static MotionCurve linear(double seconds);

    Kind kind() const { return m_kind; }
    // How long the change runs: the given length, or the spring's settle time.
    double seconds() const { return m_seconds; }
    std::chrono::milliseconds duration() const;

    // Eased value at a fraction of the duration, clamped to 0..1 like QEasingCurve.
    double valueForProgress(double progress) const;
    // Eased value `seconds` after the start; a spring is sampled at the time itself, so a change cut short
    // continues from where the spring really was.
    double valueAt(double seconds) const;

    // The same shape for QVariantAnimation and friends, to run for duration(). A Bézier is Qt's own exact
    // spline; a spring samples this solver (see SpringEasing).
    QEasingCurve easingCurve() const;

    QPointF control1() const { return m_c1; }
    QPointF control2() const { return m_c2; }
    const Spring& springModel() const { return m_spring; }

    bool operator==(const MotionCurve& other) const;

private:
    MotionCurve(Kind kind, double seconds, QPointF c1, QPointF c2, Spring spring);
    double bezierValue(double x) const;

    Kind m_kind;
    double m_seconds;
    QPointF m_c1;
    QPointF m_c2;
    Spring m_spring;
};
