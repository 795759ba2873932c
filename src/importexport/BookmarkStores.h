#pragma once

#include "capture/BrowserTable.h"

#include <QString>
#include <QStringList>

// Which home-folder layout the stores are looked up in. Linux is where Brambin runs; the Mac layout keeps
// the original locations so that fixtures laid out under a fake home read the same way.
enum class StoreLayout
{
    Linux,
    Mac
};

// The import side of the browser table: the browsers with a bookmark store are the import sources, in table
// order.
namespace BookmarkStores {

// The store's paths in this layout, relative to the home folder; empty when the browser has no build there.
QStringList paths(const BookmarkStore& store, StoreLayout layout);

// The problem text of a store whose folder exists but may not be read. The Mac sentence sends the user to a
// macOS-only setting; on Linux the equivalent is permission on the data folder.
QString accessProblem(StoreLayout layout, const QString& name);

// The problem text of a Firefox-family database that exists but could not be read (damaged or truncated).
QString unreadableDatabaseProblem(const QString& name);

} // namespace BookmarkStores
