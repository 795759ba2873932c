#pragma once

#include "importexport/ImportedBookmark.h"

#include <QList>
#include <QString>
#include <optional>

// One import source: a browser's bookmark store or a bookmarks file, already read.
struct BookmarkSource
{
    QString id;   // the browser's application id, or "file"
    QString name; // display name
    QList<ImportedBookmark> bookmarks = {};
    QList<ImportedBookmark> openTabs = {}; // only Arc has any: the unpinned tabs of its spaces
    std::optional<QString> problem = {};   // why the store could not be read; none when it is merely absent

    static inline const QString kFileId = QStringLiteral("file");

    // Distinct folder names among the bookmarks; bookmarks without a folder and open tabs do not count.
    int folderCount() const;
    // The line shown under the source: its problem, its counts, or "No bookmarks found".
    QString summary() const;
};
