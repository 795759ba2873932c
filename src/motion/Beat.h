#pragma once

#include "motion/MotionCurve.h"
#include "motion/Pose.h"

#include <optional>

// One keyframe of a micro-animation: move to `pose` with `curve`, then wait out `seconds` before the next
// beat, whether or not the move has settled. Without a pose the beat only waits.
struct Beat
{
    enum class Curve
    {
        Quick,
        Snappy,
        Gentle,
        Linear,
    };

    std::optional<Pose> pose;
    Curve curve = Curve::Snappy;
    double seconds = 0;

    // The move as a curve of the beat's own length: the Béziers of Motion::quick and Motion::gentle, a linear
    // run, or a spring whose response is the beat's length. The beat's spring damps at 0.7, a little livelier
    // than Motion::snappy.
    MotionCurve animation() const;

    bool operator==(const Beat&) const = default;
};
