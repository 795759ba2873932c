/*
 * Builds a beat's MotionCurve from its Curve choice and its length.
 */
#include "motion/Beat.h"

#include "motion/Motion.h"

MotionCurve Beat::animation() const
{
    // Only the control points of the shared Bézier are kept; its duration is replaced by the
    // beat's seconds.
    const auto reshaped = [this](const MotionCurve& shape) {
        return MotionCurve::bezier(shape.control1().x(), shape.control1().y(), shape.control2().x(),
                                   shape.control2().y(), seconds);
    };
    switch (curve) {
    case Curve::Quick:
        return reshaped(Motion::quick());
    case Curve::Snappy:
        return MotionCurve::spring(seconds, 0.7);
    case Curve::Gentle:
        return reshaped(Motion::gentle());
    case Curve::Linear:
        break;
    }
    return MotionCurve::linear(seconds);
}
