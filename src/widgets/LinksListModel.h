#pragma once

#include "store/LinkRows.h"
#include "store/SavedLink.h"

#include <QAbstractListModel>
#include <QList>
#include <vector>

// The section list of the links pane as a list model: one row per link in the order shown. The rows are either
// a list of their own or positions in the store's list (see LinkRows): a sort or a search of 100,000 links then
// hands over positions and copies no link. A new list with the same links in the same order only announces
// the rows whose link changed, so a rename or a read mark repaints one row; any other change (links added,
// removed or reordered) resets the model at no per-row cost. A list that follows the library's changes row by
// row uses the single-row edits instead.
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
    // The rows become the links of `source` at `positions`. Rows are read in `source` as it stands, so a link
    // changed in place reads changed at once: the same positions again announce every row as changed.
    void setPositions(const QList<SavedLink>& source, std::vector<qsizetype> positions);
    // The source gained `front` links at its front: the rows' positions move on by as many.
    void shiftPositions(qsizetype front);
    // Row by row, by position in the source (rows by position only).
    void insertPosition(int row, qsizetype position);
    void changedAt(int row);
    // One row at a time, announced as rows inserted, removed or changed, so that a change of a few links costs
    // a few rows.
    void insertLink(int row, const SavedLink& link);
    void removeLink(int row);
    void changeLink(int row, const SavedLink& link);
    // The rows become the links of `source` at the positions `after`, the rows being those at `before` now:
    // links shown before are moved to their new rows, not copied, so narrowing or widening a long list costs
    // no copy of the links it keeps.
    void setRows(const std::vector<qsizetype>& before, const std::vector<qsizetype>& after,
                 const QList<SavedLink>& source);
    const LinkRows& links() const { return m_links; }
    const SavedLink& link(int row) const { return m_links.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // What a list of links answers for one link: its title as the text, what a screen reader says of it as the
    // accessible text and description, its id for IdRole; nothing for other roles.
    static QVariant linkData(const SavedLink& link, int role);
    // The title a screen reader says for a link: its title, or its address when the title is blank, on one line.
    static QString spokenTitle(const SavedLink& link);
    // The words a screen reader says after the title: "example.com, Dev, unread, pinned".
    static QString spokenDetails(const SavedLink& link);

private:
    LinkRows m_links;
};
