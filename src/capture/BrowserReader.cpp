/*
 * Answers every question by looking the application id up in the browser table; an id absent from
 * the table has no family, is not supported and is not Gecko.
 */
#include "capture/BrowserReader.h"

#include <QStringList>

namespace BrowserReader {

std::optional<BrowserFamily> familyOf(const QString& appId)
{
    if (const BrowserTable::Row* row = BrowserTable::find(appId))
        return row->family;
    return std::nullopt;
}

bool supports(const QString& appId)
{
    return BrowserTable::find(appId) != nullptr;
}

bool isGecko(const QString& appId)
{
    return familyOf(appId) == BrowserFamily::Gecko;
}

QStringList supported()
{
    QStringList ids;
    for (const BrowserTable::Row& row : BrowserTable::all())
        ids << row.id;
    return ids;
}

} // namespace BrowserReader
