/*
 * Derives the line shown under an import source from its problem, its bookmarks and its open tabs.
 */
#include "importexport/BookmarkSource.h"

#include "base/Counted.h"

#include <QSet>

int BookmarkSource::folderCount() const
{
    QSet<QString> names;
    for (const ImportedBookmark& b : bookmarks) {
        if (b.folder)
            names.insert(*b.folder);
    }
    return int(names.size());
}

QString BookmarkSource::summary() const
{
    // A problem hides any counts, even when some bookmarks were read.
    if (problem)
        return *problem;
    if (bookmarks.isEmpty() && openTabs.isEmpty())
        return QStringLiteral("No bookmarks found");
    static const QString kSeparator = QStringLiteral(" \u00B7 ");
    QString line = counted(bookmarks.size(), QStringLiteral("bookmark"));
    // No folder part is added when there are no folders; with only open tabs, the line still
    // starts with a bookmark count of zero.
    if (const int folders = folderCount())
        line += kSeparator + counted(folders, QStringLiteral("folder"));
    // The open-tab count keeps its plural form even for one tab.
    if (!openTabs.isEmpty())
        line += kSeparator + QString::number(openTabs.size()) + QStringLiteral(" open tabs");
    return line;
}
