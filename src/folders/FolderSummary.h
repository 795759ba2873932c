#pragma once

#include "store/SavedLink.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// What each folder holds, gathered in one pass over the library: how many active links, how many of them
// unread, the newest save date, and the first few links in library order (the folder cards show two, the
// folder rows three). Archived links count nowhere. A value: rebuild it when the library changes.
class FolderSummary
{
public:
    static constexpr qsizetype kFirst = 3;

    struct Folder
    {
        qsizetype count = 0;
        qsizetype unread = 0;
        std::optional<QDateTime> newest;
        QList<SavedLink> first; // at most kFirst, in library order
    };

    FolderSummary() = default;
    // Reads every link of `links` (the store's whole list) that is not archived.
    explicit FolderSummary(const QList<SavedLink>& links);

    // The folder's facts; an empty folder (or one no link names) has none of anything.
    const Folder& folder(const QString& name) const;
    // Active links in all these folders together.
    qsizetype count(const QStringList& names) const;
    // Active links in the whole library, Inbox included.
    qsizetype activeCount() const { return m_active; }

private:
    QHash<QString, Folder> m_folders;
    qsizetype m_active = 0;
};
