#pragma once

#include "toasts/LiquidModel.h"

#include <QImage>
#include <QRegion>

// The liquid drop as one black outline: the housing, the neck and the drop are drawn, blurred by 7 points and
// cut at half coverage, so that shapes that touch or nearly touch melt into one smooth outline. The image
// covers the top panel (520 points wide, the drop's panelHeight high) at the given pixel ratio; y = 0 is the
// top edge of the screen. Pixels are opaque black or fully transparent.
class LiquidDropRaster
{
public:
    static constexpr double kBlurRadius = 7;

    static QImage render(const LiquidModel::Frame& frame, const NotchMetrics& notch, qreal pixelRatio);
    // The pixels of a rendered outline that are drawn, in points: what a window without a compositing manager
    // is cut to, since its clear pixels would show black.
    static QRegion drawnRegion(const QImage& outline);
};
