/*
 * Maps a browser's store description to its relative paths for a layout and words the texts shown
 * for stores that can't be read.
 */
#include "importexport/BookmarkStores.h"

QStringList BookmarkStores::paths(const BookmarkStore& store, StoreLayout layout)
{
    // The Mac layout has a single path; Linux may list several, and the readers try each one.
    return layout == StoreLayout::Mac ? QStringList{store.macPath} : store.linuxPaths;
}

QString BookmarkStores::accessProblem(StoreLayout layout, const QString& name)
{
    if (layout == StoreLayout::Mac)
        return QStringLiteral("Needs Full Disk Access, or export an .html file from ") + name;
    return QStringLiteral("Needs permission to read its data folder, or export an .html file from ") + name;
}

QString BookmarkStores::unreadableDatabaseProblem(const QString& name)
{
    return QStringLiteral("Couldn't read the bookmarks database, or export an .html file from ") + name;
}
