/*
 * Keeps the rows of a links list in a LinkRows, which either owns a copy of the links or holds
 * positions into a list owned elsewhere, and tells views about each change in the form they need.
 * The whole-list setters choose between a reset and per-row dataChanged signals. Each single-row
 * edit serves one of the two kinds of rows and asserts which kind it expects. Old row storage is
 * moved into a pool task, so it is freed off the main thread.
 */
#include "widgets/LinksListModel.h"

#include "base/HostText.h"
#include "base/ShownText.h"

#include <QStringList>
#include <QThreadPool>
#include <algorithm>

void LinksListModel::setLinks(const QList<SavedLink>& links)
{
    // Only owned rows that hold the same ids in the same order count as the same rows; rows by
    // position always take the reset path.
    const bool sameRows = !m_links.byPosition() && links.size() == m_links.size() &&
                          std::equal(links.cbegin(), links.cend(), m_links.cbegin(),
                                     [](const SavedLink& a, const SavedLink& b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        // The rows that went are released on a pool thread: tens of thousands of links cost more than the rest.
        QThreadPool::globalInstance()->start([gone = std::exchange(m_links, LinkRows(links))] {});
        endResetModel();
        return;
    }
    const QList<SavedLink> before = std::exchange(m_links.own(), links);
    const QList<SavedLink>& after = m_links.own();
    // Neighbouring changed rows are announced together.
    for (int row = 0; row < after.size(); ++row) {
        if (before.at(row) == after.at(row))
            continue;
        int last = row;
        // Runs of changed rows are grouped. If rows 2, 3, 4 and 6 changed, views get
        // dataChanged(2, 4) and then dataChanged(6, 6). The loop then sets row to the end of the
        // run, so the unchanged row after it is skipped.
        while (last + 1 < after.size() && before.at(last + 1) != after.at(last + 1))
            ++last;
        emit dataChanged(index(row), index(last));
        row = last;
    }
}

void LinksListModel::setPositions(const QList<SavedLink>& source, std::vector<qsizetype> positions)
{
    // The source is compared by address, not by content, which keeps this check cheap; an equal
    // pair skips the reset.
    if (m_links.source() == &source && m_links.positions() == positions) {
        // The same rows: what they show is read afresh, whichever links changed.
        if (!positions.empty())
            emit dataChanged(index(0), index(int(positions.size()) - 1));
        return;
    }
    // Room for the rows the next changes put in, so that the first of them moves no long list to a new place.
    positions.reserve(positions.size() + std::max<size_t>(4096, positions.size() / 32));
    beginResetModel();
    QThreadPool::globalInstance()->start([gone = std::exchange(m_links, LinkRows(source, std::move(positions)))] {});
    endResetModel();
}

void LinksListModel::shiftPositions(qsizetype front)
{
    if (front == 0 || !m_links.byPosition())
        return;
    // Positions {0, 5} with front 3 become {3, 8}. Views are not told, because every row still
    // shows the same link.
    for (qsizetype& at : m_links.positions())
        at += front;
}

void LinksListModel::insertPosition(int row, qsizetype position)
{
    Q_ASSERT(m_links.byPosition());
    beginInsertRows({}, row, row);
    m_links.positions().insert(m_links.positions().begin() + row, position);
    endInsertRows();
}

void LinksListModel::changedAt(int row)
{
    emit dataChanged(index(row), index(row));
}

void LinksListModel::insertLink(int row, const SavedLink& link)
{
    Q_ASSERT(!m_links.byPosition());
    beginInsertRows({}, row, row);
    m_links.own().insert(row, link);
    endInsertRows();
}

void LinksListModel::removeLink(int row)
{
    beginRemoveRows({}, row, row);
    // Removal works for both kinds of rows, unlike the inserts and changeLink().
    if (m_links.byPosition())
        m_links.positions().erase(m_links.positions().begin() + row);
    else
        m_links.own().remove(row);
    endRemoveRows();
}

void LinksListModel::changeLink(int row, const SavedLink& link)
{
    Q_ASSERT(!m_links.byPosition());
    // An unchanged link emits nothing, so repeating the same edit repaints no row.
    if (m_links.at(row) == link)
        return;
    m_links.own()[row] = link;
    emit dataChanged(index(row), index(row));
}

void LinksListModel::setRows(const std::vector<qsizetype>& before, const std::vector<qsizetype>& after,
                             const QList<SavedLink>& source)
{
    Q_ASSERT(qsizetype(before.size()) == m_links.size());
    if (before == after)
        return;
    setPositions(source, after);
}

int LinksListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_links.size());
}

QVariant LinksListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_links.size())
        return {};
    return linkData(m_links.at(index.row()), role);
}

QVariant LinksListModel::linkData(const SavedLink& link, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return link.title;
    case Qt::AccessibleTextRole:
        return spokenTitle(link);
    case Qt::AccessibleDescriptionRole:
        return spokenDetails(link);
    case IdRole:
        return link.id;
    default:
        return {};
    }
}

QString LinksListModel::spokenTitle(const SavedLink& link)
{
    return ShownText::withoutControls(ShownText::title(link.title, link.url)).simplified();
}

QString LinksListModel::spokenDetails(const SavedLink& link)
{
    QStringList parts;
    // The host and the folder each pass through withoutControls() and are collapsed to single
    // spaces. A part that ends up empty is left out, so no stray comma appears.
    for (const QString& text : {HostText::displayHost(link.url), link.folder}) {
        const QString shown = ShownText::withoutControls(text).simplified();
        if (!shown.isEmpty())
            parts << shown;
    }
    if (!link.openedAt)
        parts << QStringLiteral("unread");
    if (link.pin)
        parts << QStringLiteral("pinned");
    return parts.join(QStringLiteral(", "));
}
