#pragma once

#include "motion/MotionCurve.h"

#include <functional>

class Defaults;
class QVariant;
class QVariantAnimation;

// The named animations most animated changes use, and the one switch that says whether motion is wanted.
//
// Reduced motion is asked afresh at every question and never cached, so a change of either the desktop's
// setting or the "animations" preference applies from the next animation on; running ones are not stopped.
class Motion
{
public:
    // True when the desktop asks for less motion (its animations switched off). Read at every question.
    using DesktopSetting = std::function<bool()>;

    explicit Motion(const Defaults& defaults, DesktopSetting desktopReducesMotion = {});

    // The desktop's setting may be known only after start-up; nothing set means the desktop never reduces.
    void setDesktopSetting(DesktopSetting desktopReducesMotion);

    // Bézier (0.2, 0.8, 0.2, 1.0) over 0.22 s.
    static const MotionCurve& quick();
    // Spring, response 0.35 s, damping 0.75.
    static const MotionCurve& snappy();
    // Bézier (0.45, 0, 0.2, 1.0) over 0.6 s.
    static const MotionCurve& gentle();
    // Spring, response 0.34 s, damping 0.72.
    static const MotionCurve& place();

    // The standard timing curves, for the effects' fixed timings (hover 0.18 s, the bob's 1.3 s swing).
    // Ease-out is Bézier (0, 0, 0.58, 1); ease-in-out is Bézier (0.42, 0, 0.58, 1).
    static MotionCurve easeOut(double seconds);
    static MotionCurve easeInOut(double seconds);

    // The desktop reduces motion, or the "animations" preference holds the Boolean false. Anything else
    // stored there (the text "false", a number) leaves motion on.
    bool reduced() const;

    // Moves `animation`'s value from where it is to `to` along `curve`; with motion reduced the value is set
    // at once (valueChanged is emitted before this returns) and nothing runs.
    void animate(QVariantAnimation& animation, const QVariant& to, const MotionCurve& curve) const;

private:
    const Defaults& m_defaults;
    DesktopSetting m_desktop;
};
