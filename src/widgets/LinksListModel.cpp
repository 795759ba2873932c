#include "widgets/LinksListModel.h"

#include "base/HostText.h"
#include "base/ShownText.h"

#include <QStringList>
#include <QThreadPool>

void LinksListModel::setLinks(const QList<SavedLink>& links)
{
    const bool sameRows = links.size() == m_links.size() &&
                          std::equal(links.cbegin(), links.cend(), m_links.cbegin(),
                                     [](const SavedLink& a, const SavedLink& b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_links = links;
        endResetModel();
        return;
    }
    const QList<SavedLink> before = std::exchange(m_links, links);
    // Neighbouring changed rows are announced together.
    for (int row = 0; row < m_links.size(); ++row) {
        if (before.at(row) == m_links.at(row))
            continue;
        int last = row;
        while (last + 1 < m_links.size() && before.at(last + 1) != m_links.at(last + 1))
            ++last;
        emit dataChanged(index(row), index(last));
        row = last;
    }
}

void LinksListModel::insertLink(int row, const SavedLink& link)
{
    beginInsertRows({}, row, row);
    m_links.insert(row, link);
    endInsertRows();
}

void LinksListModel::removeLink(int row)
{
    beginRemoveRows({}, row, row);
    m_links.remove(row);
    endRemoveRows();
}

void LinksListModel::changeLink(int row, const SavedLink& link)
{
    if (m_links.at(row) == link)
        return;
    m_links[row] = link;
    emit dataChanged(index(row), index(row));
}

void LinksListModel::setRows(const std::vector<qsizetype>& before, const std::vector<qsizetype>& after,
                             const QList<SavedLink>& source)
{
    Q_ASSERT(qsizetype(before.size()) == m_links.size());
    if (before == after)
        return;
    std::vector<int> rowOf(size_t(source.size()), -1);
    for (size_t row = 0; row < before.size(); ++row)
        rowOf[size_t(before[row])] = int(row);
    beginResetModel();
    QList<SavedLink> links;
    links.reserve(qsizetype(after.size()));
    for (const qsizetype at : after) {
        const int row = rowOf[size_t(at)];
        if (row >= 0)
            links.append(std::move(m_links[row]));
        else
            links.append(source.at(at));
    }
    // The links that went are released on a pool thread: tens of thousands of them cost more than the rest.
    QThreadPool::globalInstance()->start([gone = std::exchange(m_links, std::move(links))] {});
    endResetModel();
}

int LinksListModel::rowCount(const QModelIndex& parent) const
{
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
