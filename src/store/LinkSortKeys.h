#pragma once

#include "store/SavedLink.h"

#include <QCollator>
#include <QList>
#include <vector>

class LinkChanges;

// The order of the links by title, kept so that a sort by title is a walk over positions: each title's
// collation key is made once, when the link comes or its title changes, and the order follows the list's
// changes. The collation is the one names are sorted by (see SectionLinks::standardCollator()). Made on first
// use.
class LinkSortKeys
{
public:
    // Positions in `links` (the list this follows) by title, links with equal titles in library order.
    const std::vector<qsizetype>& byTitle(const QList<SavedLink>& links);
    // Whether the titles at two positions collate as equal; byTitle() must have been asked first.
    bool sameTitle(qsizetype a, qsizetype b) const { return compareTitles(a, b) == 0; }
    // The titles at two positions compared: below 0, 0 or above 0 as the first comes before, with or after.
    int compareTitles(qsizetype a, qsizetype b) const { return m_keys[size_t(a)].compare(m_keys[size_t(b)]); }
    // Takes a change of the list; nothing until byTitle() is first asked for.
    void follow(const LinkChanges& changes, const QList<SavedLink>& links);

private:
    bool before(qsizetype a, qsizetype b) const;
    void insert(qsizetype position);

    QCollator m_collator;
    std::vector<QCollatorSortKey> m_keys; // by position
    std::vector<qsizetype> m_order;
    bool m_made = false;
};
