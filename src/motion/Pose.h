#pragma once

// A transform target for a small icon: moved down by `y` points (up when negative), scaled by `sx` and `sy`
// and turned by `rot` degrees clockwise, about an anchor the user chooses.
struct Pose
{
    double y = 0;
    double sx = 1;
    double sy = 1;
    double rot = 0;

    static constexpr Pose rest() { return {}; }
    static constexpr Pose scale(double s) { return {0, s, s, 0}; }

    // Each field on its own straight line: `at` 0 gives `from`, 1 gives `to`; a spring's overshoot carries
    // beyond.
    static constexpr Pose blend(const Pose& from, const Pose& to, double at)
    {
        return {from.y + (to.y - from.y) * at, from.sx + (to.sx - from.sx) * at, from.sy + (to.sy - from.sy) * at,
                from.rot + (to.rot - from.rot) * at};
    }

    bool operator==(const Pose&) const = default;
};
