#pragma once

#include "store/SavedLink.h"

#include <QAbstractListModel>
#include <QList>

// The section list of the links pane as a list model: one row per link in the order shown. A new list with
// the same links in the same order only announces the rows whose link changed, so a rename or a read mark
// repaints one row; any other change (links added, removed or reordered) resets the model, which costs a
// list copy and no per-row work, so a library of 100,000 links opens at once.
class LinksListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        IdRole = Qt::UserRole + 1, // the link's id as QUuid
    };

    using QAbstractListModel::QAbstractListModel;

    void setLinks(const QList<SavedLink>& links);
    const QList<SavedLink>& links() const { return m_links; }
    const SavedLink& link(int row) const { return m_links.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // What a list of links answers for one link: its title as the text, its host as the description read
    // aloud, its id for IdRole; nothing for other roles.
    static QVariant linkData(const SavedLink& link, int role);

private:
    QList<SavedLink> m_links;
};
