#pragma once

#include "sidebar/SidebarModel.h"

#include <QAbstractListModel>
#include <QHash>

// The rows of the sidebar's folder list, "All folders" first and then one per folder, as a list model: the list
// draws only the rows in sight, however many folders there are. New rows tell only what changed: the rows that
// came or went, in place, and those whose content changed; a reset only when rows moved among each other or
// came and went in many places at once.
class SidebarFolderRows : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        CountRole = Qt::UserRole + 1,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const SidebarRow& allFolders, const QList<SidebarRow>& folders);
    // The same, when only the folder rows at `changed` (places in `folders`) can differ from the rows shown.
    void setRows(const SidebarRow& allFolders, const QList<SidebarRow>& folders, const QList<int>& changed);
    const SidebarRow& at(int row) const { return m_rows.at(row); }
    // The row of `section`, or -1.
    int indexOf(const LibrarySection& section) const { return m_index.value(section, -1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The title (also as the accessible text and, collapsed or not, what the row stands for) and the count.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void reset(const SidebarRow& allFolders, const QList<SidebarRow>& folders);
    // Takes out the rows that went and puts in those that came, telling each run; false when the rows that
    // stay are in another order, or the runs are too many, and the list must be made afresh.
    bool placeRows(const SidebarRow& allFolders, const QList<SidebarRow>& folders);
    // Moves the places from `from` on by `by`.
    void shiftIndex(int from, int by);

    QList<SidebarRow> m_rows;
    QHash<LibrarySection, int> m_index;
};
