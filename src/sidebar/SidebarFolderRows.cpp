#include "sidebar/SidebarFolderRows.h"

#include <QSet>
#include <algorithm>

namespace {

// Past this many runs of rows that came or went, the list is made afresh: a run each costs a walk of the rows.
constexpr qsizetype kMostRuns = 64;

} // namespace

void SidebarFolderRows::reset(const SidebarRow& allFolders, const QList<SidebarRow>& folders)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(folders.size() + 1);
    m_rows.append(allFolders);
    m_rows.append(folders);
    m_index.clear();
    m_index.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i).section, int(i));
    endResetModel();
}

void SidebarFolderRows::shiftIndex(int from, int by)
{
    for (auto it = m_index.begin(); it != m_index.end(); ++it) {
        if (it.value() >= from)
            it.value() += by;
    }
}

bool SidebarFolderRows::placeRows(const SidebarRow& allFolders, const QList<SidebarRow>& folders)
{
    const qsizetype count = folders.size() + 1;
    const auto next = [&](qsizetype i) -> const SidebarRow& { return i == 0 ? allFolders : folders.at(i - 1); };
    if (m_rows.isEmpty() || m_rows.constFirst().section != allFolders.section)
        return false;
    // The rows the same at either end; what came and went lies between.
    const qsizetype least = std::min(count, m_rows.size());
    qsizetype head = 0;
    while (head < least && m_rows.at(head).section == next(head).section)
        ++head;
    qsizetype tail = 0;
    while (tail < least - head && m_rows.at(m_rows.size() - 1 - tail).section == next(count - 1 - tail).section)
        ++tail;
    const qsizetype oldEnd = m_rows.size() - tail;
    const qsizetype newEnd = count - tail;
    if (head == oldEnd && head == newEnd)
        return true;
    QSet<LibrarySection> before;
    QSet<LibrarySection> after;
    before.reserve(oldEnd - head);
    after.reserve(newEnd - head);
    for (qsizetype i = head; i < oldEnd; ++i)
        before.insert(m_rows.at(i).section);
    for (qsizetype i = head; i < newEnd; ++i)
        after.insert(next(i).section);
    // Rows that stay keep their order (a row moving among the others is no insertion) and runs are few.
    qsizetype runs = 0;
    bool inRun = false;
    QList<qsizetype> staying;
    for (qsizetype i = head; i < oldEnd; ++i) {
        const bool goes = !after.contains(m_rows.at(i).section);
        runs += goes && !inRun;
        inRun = goes;
        if (!goes)
            staying.append(i);
    }
    inRun = false;
    qsizetype kept = 0;
    for (qsizetype i = head; i < newEnd; ++i) {
        const bool comes = !before.contains(next(i).section);
        runs += comes && !inRun;
        inRun = comes;
        if (!comes && (kept >= staying.size() || m_rows.at(staying.at(kept++)).section != next(i).section))
            return false;
    }
    if (runs > kMostRuns)
        return false;
    // Gone rows from the end backwards, so the places before them hold.
    for (qsizetype i = oldEnd - 1; i >= head;) {
        if (after.contains(m_rows.at(i).section)) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first - 1 >= head && !after.contains(m_rows.at(first - 1).section))
            --first;
        beginRemoveRows({}, int(first), int(i));
        for (qsizetype at = first; at <= i; ++at)
            m_index.remove(m_rows.at(at).section);
        m_rows.remove(first, i - first + 1);
        shiftIndex(int(i + 1), -int(i - first + 1));
        endRemoveRows();
        i = first - 1;
    }
    // New rows in order: after the removals, every row before a new one already stands where it will.
    for (qsizetype i = head; i < newEnd;) {
        if (before.contains(next(i).section)) {
            ++i;
            continue;
        }
        qsizetype last = i;
        while (last + 1 < newEnd && !before.contains(next(last + 1).section))
            ++last;
        beginInsertRows({}, int(i), int(last));
        shiftIndex(int(i), int(last - i + 1));
        for (qsizetype at = i; at <= last; ++at) {
            m_rows.insert(at, next(at));
            m_index.insert(next(at).section, int(at));
        }
        endInsertRows();
        i = last + 1;
    }
    return true;
}

void SidebarFolderRows::setRows(const SidebarRow& allFolders, const QList<SidebarRow>& folders)
{
    if (!placeRows(allFolders, folders))
        return reset(allFolders, folders);
    // Runs of changed rows, each told once.
    const qsizetype count = folders.size() + 1;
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
