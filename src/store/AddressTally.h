#pragma once

#include "store/LinkChanges.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// How many links have an address of each hash, kept in step with the list from the store's change
// descriptions, so that a new link's address is checked against the library with a lookup instead of a
// comparison with every link. Two addresses may share a hash: a hash that is held only says that a link may have
// the address, one that is not says that none has. Made again after a change that cannot be followed.
class AddressTally
{
public:
    // Whether a link of `links` (the store's list as it stands) may have `url`.
    bool mayHold(const QString& url, const QList<SavedLink>& links);
    // Counts every link of `links`.
    void make(const QList<SavedLink>& links);
    // Takes an edit of the list in, to be followed when next asked; `record` adds it to a description begun at
    // `revision`.
    void record(const std::function<void(LinkChanges&)>& record, quint64 revision);

private:
    void count(const QString& url, qsizetype step);
    void follow(const QList<SavedLink>& links);

    bool m_made = false;
    QHash<size_t, qsizetype> m_counts;
    LinkChanges m_pending; // the edits not taken in yet
};
