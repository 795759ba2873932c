#pragma once

#include <QEasingCurve>

// Springs as QEasingCurve custom types. Qt takes a custom easing as a plain function pointer without state,
// so each distinct damping fraction gets one of a fixed set of slot functions. Normalised to its settle time a
// spring's shape depends on its damping alone (the response only stretches time), so one slot serves every
// response of that damping. The application tunes a handful of dampings; should the slots run out, a new
// damping shares the slot of the nearest one already taken.
class SpringEasing
{
public:
    SpringEasing() = delete;

    static constexpr int kSlots = 16;

    // Progress 0..1 of the spring's settle time to its value; runs for MotionCurve::duration().
    static QEasingCurve curve(double damping);
};
