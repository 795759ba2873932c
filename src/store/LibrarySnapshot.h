#pragma once

#include "store/LibraryCodec.h"
#include "store/SavedLink.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>

// Each link as it stood after the last read of the library or the last hand-over to its writer: what the write
// step compares the list with to find changes. One entry per id (the first record of a repeated id).
//
// An entry keeps no copy of the link, not even references to its texts: only a digest of its fields, in a
// quarter of the room a copy takes. A hundred thousand of them cost five megabytes, where copies held a
// second set of every link's fields beside the list's. The digest is seeded afresh in each process, so texts
// cannot be chosen elsewhere to give two states of a link one digest.
//
// Entries are kept in the order of the list as last written, so a walk over a list that changed little
// finds each snapshot at the next position instead of probing a hash map: for a library of a hundred
// thousand links that walk would otherwise cost more than writing the file.
class LibrarySnapshot
{
public:
    // 128 bits over every field of a link but updatedAt.
    struct Digest
    {
        quint64 lanes[2] = {};
        friend bool operator==(const Digest&, const Digest&) = default;
    };

    struct Entry
    {
        QUuid id;
        Digest digest;
        QDateTime updatedAt;
        quint32 seen = 0;  // the last walk that met this id
        bool live = false; // false for the hole a removed entry leaves
        bool hasUpdatedAt = false;
    };

    static Digest digest(const SavedLink& link);

    // Whether `link` equals the entry's link in every field but updatedAt, by the equality of links.
    static bool equalApartFromUpdatedAt(const Entry& entry, const SavedLink& link);
    static bool sameUpdatedAt(const Entry& entry, const SavedLink& link);

    // The first record of each id.
    void reset(const QList<SavedLink>& links);

    // Replaces or adds the entry of `link.id`.
    void set(const SavedLink& link);
    // The entry at `position` becomes `link`, met by the walk `round`.
    void replace(qsizetype position, const SavedLink& link, quint32 round);
    void drop(const QUuid& id);

    // The position of the entry for `id`, or -1. `guess` is where the walk expects it; a right guess
    // costs one comparison.
    qsizetype find(const QUuid& id, qsizetype guess);
    bool contains(const QUuid& id) const { return m_index.contains(id); }
    // The number of ids.
    qsizetype size() const { return m_index.size(); }
    Entry& at(qsizetype position) { return m_entries[position]; }

    // Positions of the live entries not met by the walk `round`.
    QList<qsizetype> unseen(quint32 round);

    // Removes the entries at `positions` (found by unseen()).
    void remove(const QList<qsizetype>& positions);
    // Adds an entry; answers its position.
    qsizetype append(const SavedLink& link, quint32 seen);

    // Puts the entries back into the order of `links` once walks keep missing their guesses; `misses` is
    // how many guesses the last walk got wrong. Every live entry must belong to a link of `links`.
    void reorderIfScattered(const QList<SavedLink>& links, qsizetype misses);

private:
    void rebuildIndex();
    static Entry entry(const SavedLink& link, quint32 seen);

    QList<Entry> m_entries;
    QHash<QUuid, qsizetype> m_index;
    qsizetype m_holes = 0;
};

// Moved as bytes when the entries grow, like the links they stand for.
Q_DECLARE_TYPEINFO(LibrarySnapshot::Entry, Q_RELOCATABLE_TYPE);
