/*
 * Builds per-folder tallies in one pass over the non-archived links, and answers lookups by name
 * with an empty default.
 */
#include "folders/FolderSummary.h"

FolderSummary::FolderSummary(const QList<SavedLink>& links)
{
    for (const SavedLink& link : links) {
        if (link.archivedAt)
            continue;
        ++m_active;
        Folder& folder = m_folders[link.folder];
        ++folder.count;
        if (!link.openedAt)
            ++folder.unread;
        // Keeps the latest savedAt seen so far, so the links need not be sorted by date.
        if (!folder.newest || link.savedAt > *folder.newest)
            folder.newest = link.savedAt;
        if (folder.first.size() < kFirst)
            folder.first.append(link);
    }
}

const FolderSummary::Folder& FolderSummary::folder(const QString& name) const
{
    // A shared empty value lets unknown names return a reference without inserting anything into
    // the hash.
    static const Folder kEmpty;
    const auto found = m_folders.constFind(name);
    return found == m_folders.cend() ? kEmpty : *found;
}

qsizetype FolderSummary::count(const QStringList& names) const
{
    qsizetype total = 0;
    for (const QString& name : names)
        total += folder(name).count;
    return total;
}
