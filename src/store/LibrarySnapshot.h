#pragma once

#include "store/LibraryFiles.h"
#include "store/SavedLink.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// Each link as it stood after the last read or write of the library, with its bytes in links.json: what
// the write step compares the list with to find changes. One entry per id (the first record of a repeated
// id).
//
// Entries are kept in the order of the list as last written, so a walk over a list that changed little
// finds each snapshot at the next position instead of probing a hash map: for a library of a hundred
// thousand links that walk would otherwise cost more than writing the file.
class LibrarySnapshot
{
public:
    struct Entry
    {
        SavedLink link;
        QByteArray encoded; // empty until the link has been written
        quint64 seen = 0;   // the last walk that met this id
        bool live = false;  // false for the hole a removed entry leaves
    };

    // The first record of each id. The list is kept as it is, shared with the caller's, and sorted into
    // entries only when the snapshot is first used: reading a library then costs no copy of it, and a
    // start-up that writes nothing never builds the entries at all.
    // `pieces` are the links' bytes in the file they were read from, when known: the first write after
    // reading then encodes only what changed.
    void reset(const QList<SavedLink>& links, LibraryFiles::Pieces pieces = {});

    // Replaces or adds the entry of `link.id`; its bytes are unknown until the next write.
    void set(const SavedLink& link);
    void drop(const QUuid& id);

    // The position of the entry for `id`, or -1. `guess` is where the walk expects it; a right guess
    // costs one comparison.
    qsizetype find(const QUuid& id, qsizetype guess);
    Entry& at(qsizetype position) { return m_entries[position]; }

    // Positions of the live entries not met by the walk `round`.
    QList<qsizetype> unseen(quint64 round);

    // Removes the entries at `positions` (found by unseen()).
    void remove(const QList<qsizetype>& positions);
    void append(const SavedLink& link, const QByteArray& encoded, quint64 seen);

    // Puts the entries back into the order of `links` once walks keep missing their guesses; `misses` is
    // how many guesses the last walk got wrong. Every live entry must belong to a link of `links`.
    void reorderIfScattered(const QList<SavedLink>& links, qsizetype misses);

private:
    // Builds the entries from the list given to reset(), if they are still waiting.
    void settle();
    void rebuildIndex();

    QList<Entry> m_entries;
    QHash<QUuid, qsizetype> m_index;
    qsizetype m_holes = 0;
    QList<SavedLink> m_read; // the list given to reset() until settle() has made entries of it
    QList<QByteArray> m_readPieces;
    QByteArray m_file; // what the pieces are slices of: kept while the snapshot lives
};
