/*
 * Exposes the sidebar's folder rows as a flat list model. Row 0 is All folders and row n is folder
 * n-1 of the shared content, which is read in place.
 */
#include "sidebar/SidebarFolderRows.h"

#include "store/FolderTally.h"

#include <algorithm>

int SidebarFolderRows::indexOf(const LibrarySection& section) const
{
    if (section == m_content.allFolders.section)
        return 0;
    if (section.kind() != LibrarySection::Kind::Folder)
        return -1;
    // The folder rows stand in the store's folder order.
    const QList<SidebarFolder>& folders = m_content.folders;
    // The binary search relies on the folders being sorted by FolderTally::before, and a hit must
    // also match by name, or the result is -1. For example, with folders A and C, a search for C
    // lands at index 1 and returns row 2.
    const auto at = std::lower_bound(
        folders.cbegin(), folders.cend(), section.name(),
        [](const SidebarFolder& folder, const QString& name) { return FolderTally::before(folder.name, name); });
    return at != folders.cend() && at->name == section.name() ? int(at - folders.cbegin()) + 1 : -1;
}

int SidebarFolderRows::rowCount(const QModelIndex& parent) const
{
    // Child indexes report no rows, which keeps the list flat.
    return parent.isValid() ? 0 : int(m_content.folders.size()) + 1;
}

QVariant SidebarFolderRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool all = index.row() == 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return all ? m_content.allFolders.title : m_content.folders.at(index.row() - 1).name;
    case CountRole:
        return qlonglong(all ? m_content.allFolders.count : m_content.folders.at(index.row() - 1).count);
    default:
        return {};
    }
}
