#pragma once

#include "store/LinkChanges.h"
#include "store/SavedLink.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

// How many links have an address of each hash, kept in step with the list from the store's change
// descriptions, so that a new link's address is checked against the library with a lookup instead of a
// comparison with every link. Two addresses may share a hash: a hash that is held only says that a link may have
// the address, one that is not says that none has. Made again after a change that cannot be followed.
// Each link takes one 32-bit slot of an open table (four bytes a link at most, where a hash of counts took
// twenty-odd): a link's slot holds its address's hash, so an address held by three links fills three slots.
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
    void add(quint32 hash);
    void remove(quint32 hash);
    // Room for `links` hashes with the table at most four fifths full.
    void makeRoom(qsizetype links);
    void follow(const QList<SavedLink>& links);

    bool m_made = false;
    std::vector<quint32> m_slots; // a power of two of them; 0 is an empty slot
    qsizetype m_used = 0;
    LinkChanges m_pending; // the edits not taken in yet
};
