#include "importexport/ImportedBookmark.h"

#include "base/IsoDate.h"

#include <cmath>

std::optional<QDateTime> ImportedBookmark::dateFromSeconds(double seconds)
{
    // Far outside the storable years anyway; refusing here keeps the millisecond conversion from overflowing.
    constexpr double kLimit = 1e12;
    if (!std::isfinite(seconds) || seconds > kLimit || seconds < -kLimit)
        return std::nullopt;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(seconds * 1000.0)), Qt::UTC);
    if (!IsoDate::isStorable(time))
        return std::nullopt;
    return time;
}
