/*
 * Keeps a count per folder of the links that are neither archived nor in Inbox, plus the ordered
 * folder-name list built from those counts and the custom folders. names counts the full link list
 * on first use and rebuilds the list only when a folder appeared or vanished or the custom folders
 * changed. follow updates the counts incrementally, or drops them on a whole change so the next
 * names call recounts.
 */
#include "store/FolderTally.h"

#include "store/LinkChanges.h"
#include "store/LinkStore.h"

#include <QSet>
#include <algorithm>

namespace {

// Characters before U+0300 are their own canonical form, and each is one code point in one UTF-16 unit.
bool plain(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x300; });
}

} // namespace

bool FolderTally::before(const QString& a, const QString& b)
{
    if (plain(a) && plain(b))
        return QStringView(a).compare(QStringView(b)) < 0;
    const QList<uint> first = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> second = b.normalized(QString::NormalizationForm_C).toUcs4();
    if (first != second)
        return first < second;
    // Names equal in form C are ordered by their raw UTF-16 units, so different forms of one name
    // still have a fixed order.
    return a < b;
}

void FolderTally::count(const SavedLink& link, qsizetype step) const
{
    if (link.archivedAt || link.folder == SavedLink::kInbox)
        return;
    // A new folder key or a count that reaches zero invalidates the cached names; a mere change in
    // a count does not.
    const auto found = m_counts.find(link.folder);
    if (found == m_counts.end()) {
        m_counts.insert(link.folder, step);
        m_namesHold = false;
    } else if ((*found += step) == 0) {
        m_counts.erase(found);
        m_namesHold = false;
    }
}

const QStringList& FolderTally::names(const QList<SavedLink>& links, const QStringList& custom) const
{
    if (!m_made) {
        m_counts.clear();
        for (const SavedLink& link : links)
            count(link, 1);
        m_made = true;
        m_namesHold = false;
    }
    if (!m_namesHold || custom != m_custom) {
        QSet<QString> names;
        names.reserve(m_counts.size() + custom.size());
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            names.insert(it.key());
        for (const QString& name : custom)
            names.insert(name);
        m_names = LinkStore::orderFolderNames(names);
        m_custom = custom;
        m_namesHold = true;
    }
    return m_names;
}

void FolderTally::follow(const LinkChanges& changes, const QList<SavedLink>& links)
{
    if (!m_made || changes.isEmpty())
        return;
    if (changes.whole()) {
        m_made = false;
        return;
    }
    // links must be the list after the changes: added links sit at its front and back, and edited
    // ones at their recorded positions.
    for (qsizetype i = 0; i < changes.addedFront(); ++i)
        count(links.at(i), 1);
    for (qsizetype i = links.size() - changes.addedBack(); i < links.size(); ++i)
        count(links.at(i), 1);
    for (const LinkChanges::Edited& edited : changes.edited()) {
        const SavedLink& now = links.at(edited.position);
        // Only a folder move or a change in archived state alters the counts. For example, a move
        // from Dev to News takes one from Dev and adds one to News.
        if (now.folder == edited.before.folder && bool(now.archivedAt) == bool(edited.before.archivedAt))
            continue;
        count(edited.before, -1);
        count(now, 1);
    }
}
