#pragma once

#include "store/LibraryCodec.h"
#include "store/SavedLink.h"

#include <QList>
#include <limits>
#include <vector>

// Each link as it stood after the last read of the library or the last hand-over to its writer: what the write
// step compares the list with to find changes. One entry per id (the first record of a repeated id).
//
// An entry keeps no copy of the link, not even references to its texts: only its id, a digest of its fields and
// the instant of its updatedAt, forty bytes where a copy took ten times that. The digest is seeded afresh in each
// process, so texts cannot be chosen elsewhere to give two states of a link one digest.
//
// Entries are kept in the order of the list as last written, so a walk over a list that changed little
// finds each snapshot at the next position instead of looking it up: for a library of a hundred thousand
// links that walk would otherwise cost more than writing the file. An id is looked up in a table of entry
// positions of its own (four bytes a slot, open addressing over the entries' ids), a sixth of what a hash
// map from ids to positions holds.
class LibrarySnapshot
{
public:
    // 128 bits over every field of a link but updatedAt.
    struct Digest
    {
        quint64 lanes[2] = {};
        friend bool operator==(const Digest&, const Digest&) = default;
    };

    // Marks in Entry::updatedAt. Stored dates lie in years 1 to 9999, far from these instants.
    static constexpr qint64 kHole = std::numeric_limits<qint64>::min(); // a removed entry's place
    static constexpr qint64 kAbsent = kHole + 1;                        // no updatedAt
    static constexpr qint64 kInvalid = kHole + 2;                       // an updatedAt that is no date

    struct Entry
    {
        QUuid id;
        Digest digest;
        qint64 updatedAt = kHole; // milliseconds since the epoch, or one of the marks below
    };

    // Reads the link's texts without touching them, so links shared between threads may be digested on any
    // of them at once.
    static Digest digest(const SavedLink& link);

    // Whether `link`, whose digest(link) is `linkDigest`, equals the entry's link in every field but updatedAt,
    // by the equality of links.
    static bool equalApartFromUpdatedAt(const Entry& entry, const SavedLink& link, const Digest& linkDigest);
    static bool sameUpdatedAt(const Entry& entry, const SavedLink& link);

    // The first record of each id.
    void reset(const QList<SavedLink>& links);

    // Replaces or adds the entry of `link.id`.
    void set(const SavedLink& link);
    // The same with the link's digest made already, by digest(link).
    void set(const SavedLink& link, const Digest& linkDigest);
    // The entry at `position` becomes `link`, whose digest(link) is `linkDigest`.
    void replace(qsizetype position, const SavedLink& link, const Digest& linkDigest);
    void drop(const QUuid& id);

    // The position of the entry for `id`, or -1. `guess` is where the walk expects it; a right guess
    // costs one comparison.
    qsizetype find(const QUuid& id, qsizetype guess) const;
    bool contains(const QUuid& id) const { return slotOf(id) >= 0; }
    // The number of ids.
    qsizetype size() const { return m_entries.size() - m_holes; }
    const Entry& at(qsizetype position) const { return m_entries.at(position); }

    // A walk over the list meets entries one by one: meet() answers whether the walk had not met the entry at
    // `position` before. unseen() lists the positions of the entries the walk begun last did not meet.
    void beginWalk();
    bool meet(qsizetype position);
    QList<qsizetype> unseen() const;

    // Removes the entries at `positions` (found by unseen()).
    void remove(const QList<qsizetype>& positions);
    // Adds an entry for an id the snapshot does not hold; answers its position.
    qsizetype append(const SavedLink& link);
    qsizetype append(const SavedLink& link, const Digest& linkDigest);

    // Puts the entries back into the order of `links` once walks keep missing their guesses; `misses` is
    // how many guesses the last walk got wrong. Every live entry must belong to a link of `links`.
    void reorderIfScattered(const QList<SavedLink>& links, qsizetype misses);

private:
    static qint64 instant(const SavedLink& link);
    static Entry entry(const SavedLink& link);
    static Entry entry(const SavedLink& link, const Digest& linkDigest);
    void set(const Entry& entry);
    qsizetype append(const Entry& entry);

    // The slot of the table that holds `id`'s position, or -1.
    qsizetype slotOf(const QUuid& id) const;
    void index(const QUuid& id, quint32 position);
    // Makes the table again for the live entries, with room for `room` ids.
    void rebuildIndex(qsizetype room);

    QList<Entry> m_entries;
    qsizetype m_holes = 0;
    // Positions of entries by their id's hash; kEmpty ends a probe, kGone is a removed id's slot that does not.
    static constexpr quint32 kEmpty = 0xffffffff;
    static constexpr quint32 kGone = 0xfffffffe;
    std::vector<quint32> m_slots;
    qsizetype m_used = 0; // slots not kEmpty
    size_t m_seed = 0;
    std::vector<bool> m_met; // by position, for the walk under way
};

// Moved as bytes when the entries grow, like the links they stand for.
Q_DECLARE_TYPEINFO(LibrarySnapshot::Entry, Q_RELOCATABLE_TYPE);
