#include "capture/BrowserReader.h"

#include <QStringList>

namespace BrowserReader {

std::optional<BrowserFamily> familyOf(const QString& bundleId)
{
    if (const BrowserTable::Row* row = BrowserTable::find(bundleId))
        return row->family;
    return std::nullopt;
}

bool supports(const QString& bundleId)
{
    return BrowserTable::find(bundleId) != nullptr;
}

bool isGecko(const QString& bundleId)
{
    return familyOf(bundleId) == BrowserFamily::Gecko;
}

bool isChromium(const QString& bundleId)
{
    return familyOf(bundleId) == BrowserFamily::Chromium;
}

QStringList supported()
{
    QStringList ids;
    for (const BrowserTable::Row& row : BrowserTable::all())
        ids << row.id;
    return ids;
}

} // namespace BrowserReader
