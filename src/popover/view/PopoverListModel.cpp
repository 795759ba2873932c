/*
 * Presents MenuContent's links as a flat list model that stores only their count and resets as a
 * whole when the content's list changes. Cell data is read from the content and converted by
 * LinksListModel::linkData.
 */
#include "popover/view/PopoverListModel.h"

#include "popover/MenuContent.h"
#include "widgets/LinksListModel.h"

PopoverListModel::PopoverListModel(const MenuContent& content, QObject* parent)
    : QAbstractListModel(parent), m_content(content), m_rows(content.count())
{
    // A full reset rather than row inserts and removals: the count is swapped between begin and
    // end, so attached views never see it out of step.
    connect(&content, &MenuContent::listChanged, this, [this] {
        beginResetModel();
        m_rows = m_content.count();
        endResetModel();
    });
}

int PopoverListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QModelIndex PopoverListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= m_rows || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

QVariant PopoverListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_content.count())
        return {};
    return LinksListModel::linkData(m_content.item(index.row()), role);
}
