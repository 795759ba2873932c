#pragma once

#include "motion/MotionCurve.h"

#include <QDateTime>
#include <optional>

class Clock;

// One animated number: the target a widget last set and the value its drawing reads. The value is worked out
// from the injected clock at each read, so a late frame never shows a stale value and tests step the clock
// instead of waiting. A new change starts from the value reached so far.
class Tween
{
public:
    explicit Tween(const Clock& clock, double value = 0);

    // Jumps to `target` at once; a change in flight is dropped.
    void set(double target);
    // Moves from the value now to `target` along `curve`, starting `delaySeconds` from now; until then the
    // value stays where it is.
    void animate(double target, const MotionCurve& curve, double delaySeconds = 0);

    double target() const { return m_to; }
    double value() const;
    // On its way, or waiting out its delay.
    bool moving() const;

private:
    double elapsed() const;

    const Clock& m_clock;
    double m_from;
    double m_to;
    std::optional<MotionCurve> m_curve; // none: standing at the target
    QDateTime m_start;
};
