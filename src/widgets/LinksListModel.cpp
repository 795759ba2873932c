#include "widgets/LinksListModel.h"

#include "base/HostText.h"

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
    case Qt::AccessibleTextRole:
        return link.title;
    case Qt::AccessibleDescriptionRole:
        return HostText::displayHost(link.url);
    case IdRole:
        return link.id;
    default:
        return {};
    }
}
