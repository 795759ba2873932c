/*
 * Derives the setup window's browser list from the browser table; installed filters that list by
 * presence, and state reduces a browser to running or not running.
 */
#include "capture/BrowserAccess.h"

#include "capture/BrowserPresence.h"
#include "capture/BrowserTable.h"

#include <algorithm>

namespace BrowserAccess {

const QList<Browser>& browsers()
{
    // Built once on first call: only rows with a positive setupRank are listed, in rising rank, so
    // Safari at rank 1 comes first.
    static const QList<Browser> kBrowsers = [] {
        QList<const BrowserTable::Row*> rows;
        for (const BrowserTable::Row& row : BrowserTable::all()) {
            if (row.setupRank > 0)
                rows << &row;
        }
        std::ranges::sort(rows, {}, &BrowserTable::Row::setupRank);
        QList<Browser> list;
        for (const BrowserTable::Row* row : rows)
            list << Browser{row->id, row->name};
        return list;
    }();
    return kBrowsers;
}

QList<Browser> installed(const BrowserPresence& presence)
{
    QList<Browser> rows;
    for (const Browser& row : browsers()) {
        if (presence.isInstalled(row.id))
            rows << row;
    }
    return rows;
}

State state(const BrowserPresence& presence, const QString& appId)
{
    return stateFor(!presence.runningName(appId).isEmpty());
}

} // namespace BrowserAccess
