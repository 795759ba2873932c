#include "sidebar/SidebarFolderRows.h"

void SidebarFolderRows::setRows(const SidebarRow& allFolders, const QList<SidebarRow>& folders)
{
    const qsizetype count = folders.size() + 1;
    bool sameSections = count == m_rows.size();
    for (qsizetype i = 0; sameSections && i < count; ++i)
        sameSections = m_rows.at(i).section == (i == 0 ? allFolders : folders.at(i - 1)).section;
    if (!sameSections) {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(count);
        m_rows.append(allFolders);
        m_rows.append(folders);
        m_index.clear();
        m_index.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            m_index.insert(m_rows.at(i).section, int(i));
        endResetModel();
        return;
    }
    // Runs of changed rows, each told once.
    qsizetype first = -1;
    for (qsizetype i = 0; i <= count; ++i) {
        const bool changed = i < count && m_rows.at(i) != (i == 0 ? allFolders : folders.at(i - 1));
        if (changed) {
            m_rows[i] = i == 0 ? allFolders : folders.at(i - 1);
            if (first < 0)
                first = i;
        } else if (first >= 0) {
            emit dataChanged(index(int(first)), index(int(i - 1)));
            first = -1;
        }
    }
}

void SidebarFolderRows::setRows(const SidebarRow& allFolders, const QList<SidebarRow>& folders,
                                const QList<int>& changed)
{
    if (folders.size() + 1 != m_rows.size())
        return setRows(allFolders, folders);
    if (m_rows.constFirst() != allFolders) {
        m_rows.first() = allFolders;
        emit dataChanged(index(0), index(0));
    }
    for (const int at : changed) {
        if (at < 0 || at >= folders.size() || m_rows.at(at + 1) == folders.at(at))
            continue;
        if (m_rows.at(at + 1).section != folders.at(at).section)
            return setRows(allFolders, folders);
        m_rows[at + 1] = folders.at(at);
        emit dataChanged(index(at + 1), index(at + 1));
    }
}

int SidebarFolderRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarFolderRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SidebarRow& row = m_rows.at(index.row());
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
