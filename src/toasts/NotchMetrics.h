#pragma once

#include <QRectF>
#include <optional>

// The camera housing at the top of a screen, or the top bar when the screen has none, out of which the liquid
// drop grows. Lengths in points.
struct NotchMetrics
{
    double width = 0;  // 0 when the screen has no housing
    double height = 0; // of the housing, or of the top bar (0 when nothing takes space at the top)

    // What a screen tells about its top edge. Rectangles are in the desktop's coordinates, y growing
    // downwards; the auxiliary areas are the parts of the top bar left and right of a housing.
    struct Screen
    {
        QRectF frame;
        QRectF availableFrame;
        double topInset = 0;
        std::optional<double> leftAreaWidth;
        std::optional<double> rightAreaWidth;
    };

    // A housing counts only when the screen reports a top inset and both areas beside it; otherwise the
    // height is whatever the desktop reserves along the top edge.
    static NotchMetrics measure(const Screen& screen);
};
