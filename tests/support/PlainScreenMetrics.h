#pragma once

#include <QPaintDevice>
#include <QSize>
#include <climits>

// What a device that records painting answers Qt about itself: a plain screen of `size` at 96 dpi, 32 bits and
// scale 1, so that text lays out on it as on the desktops the tests stand for.
inline int plainScreenMetric(QPaintDevice::PaintDeviceMetric metric, QSize size)
{
    switch (metric) {
    case QPaintDevice::PdmWidth:
        return size.width();
    case QPaintDevice::PdmHeight:
        return size.height();
    case QPaintDevice::PdmWidthMM:
        return size.width() * 254 / 960;
    case QPaintDevice::PdmHeightMM:
        return size.height() * 254 / 960;
    case QPaintDevice::PdmNumColors:
        return INT_MAX;
    case QPaintDevice::PdmDepth:
        return 32;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        return 96;
    case QPaintDevice::PdmDevicePixelRatio:
        return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}
