#pragma once

#include <QAbstractListModel>

class MenuContent;

// The popover's listed links as a list model: one row per link, in display order. The rows are the
// content's; the model only announces that they changed, so a keystroke costs the filtering and no copy.
class PopoverListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PopoverListModel(const MenuContent& content, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The list view asks for every row's index as it places the rows after a change: answered from the count
    // kept here, without the base's calls back into rowCount() and columnCount().
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const MenuContent& m_content;
    int m_rows = 0;
};
