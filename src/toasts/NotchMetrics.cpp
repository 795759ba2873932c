/*
 * Sizes the housing as the screen width left between both side areas; without them, only the
 * desktop's reserved top strip counts.
 */
#include "toasts/NotchMetrics.h"

NotchMetrics NotchMetrics::measure(const Screen& screen)
{
    if (screen.topInset > 0 && screen.leftAreaWidth && screen.rightAreaWidth)
        return {screen.frame.width() - *screen.leftAreaWidth - *screen.rightAreaWidth, screen.topInset};
    return {0, screen.availableFrame.top() - screen.frame.top()};
}
