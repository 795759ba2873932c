#pragma once

#include "importexport/ImportedBookmark.h"

#include <QList>
#include <QString>
#include <optional>

class LinkStore;

// Merges the bookmarks of one confirmed import into the store: only web addresses the library does not hold
// yet, each in its bookmark's folder (creating and colouring folders as needed) or in Inbox, appended after
// every existing link in one change and written once. Main thread only, like every store operation.
class ImportMerge
{
public:
    struct Result
    {
        int added = 0;
        int skipped = 0;     // every bookmark not added: not a web address, already saved, repeated in the batch
        bool written = true; // false: the library could not be written, the links are in memory only
    };

    // `from` is the source's display name, `sourceID` its id ("file" for a bookmarks file). An Inbox import
    // hands its new links to filing when filing is on; a folder-keeping import is never filed.
    static Result importBookmarks(LinkStore& store, const QList<ImportedBookmark>& bookmarks, const QString& from,
                                  const std::optional<QString>& sourceID, bool keepFolders);
    // How many of `bookmarks` importBookmarks() would add now, changing nothing.
    static int newCount(const LinkStore& store, const QList<ImportedBookmark>& bookmarks, const QString& from,
                        bool keepFolders);

private:
    class Folders;
    // Calls `take` for every bookmark the merge adds, in order.
    template <class Take>
    static void eachNew(const LinkStore& store, const QList<ImportedBookmark>& bookmarks, const QString& from,
                        bool keepFolders, Take take);
};
