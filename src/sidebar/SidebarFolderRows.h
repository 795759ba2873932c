#pragma once

#include "sidebar/SidebarModel.h"

#include <QAbstractListModel>

// The rows of the sidebar's folder list, "All folders" first and then one per folder, as a list model over the
// sidebar model's own folders (no copy of them): the list draws only the rows in sight, however many folders
// there are. The sidebar model tells what changed as it changes: rows put in or taken out where their folders
// stand, changed counts as changed rows, and a reset only when the folders changed in many places at once.
class SidebarFolderRows : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        CountRole = Qt::UserRole + 1,
    };

    // The row `row`, made from what the model keeps.
    SidebarRow at(int row) const { return row == 0 ? m_content.allFolders : m_content.folders.at(row - 1).row(); }
    // The row of `section`, or -1.
    int indexOf(const LibrarySection& section) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The title (also as the accessible text and, collapsed or not, what the row stands for) and the count.
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // Only the count of `row` changed, from `before`: told just before the row's dataChanged.
    void countChanged(int row, qsizetype before);

private:
    friend class SidebarModel;
    explicit SidebarFolderRows(const SidebarContent& content) : m_content(content) {}

    const SidebarContent& m_content;
};
