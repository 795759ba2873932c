/*
 * Judges progress reports. fraction() accepts only numeric variants, drops non-finite values and
 * clamps the rest, so 1.4 becomes 1.0. finishedReading() requires both thresholds together.
 */
#include "viewing/ReadingProgress.h"

#include <algorithm>
#include <cmath>

bool ReadingProgress::finishedReading(double fraction, double seconds)
{
    return fraction >= 0.97 && seconds >= 8;
}

std::optional<double> ReadingProgress::fraction(const QVariant& body)
{
    switch (body.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    default:
        return std::nullopt;
    }
    const double value = body.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, 0.0, 1.0);
}
