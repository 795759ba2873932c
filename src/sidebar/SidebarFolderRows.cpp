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
    const QList<SidebarRow>& folders = m_content.folders;
    const auto at = std::lower_bound(
        folders.cbegin(), folders.cend(), section.name(),
        [](const SidebarRow& row, const QString& name) { return FolderTally::before(row.section.name(), name); });
    return at != folders.cend() && at->section == section ? int(at - folders.cbegin()) + 1 : -1;
}

int SidebarFolderRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_content.folders.size()) + 1;
}

QVariant SidebarFolderRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SidebarRow& row = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case CountRole:
        return qlonglong(row.count);
    default:
        return {};
    }
}
