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
// Neither a second copy of each link nor its bytes are kept: with the list itself, they would hold the library
// in memory three times over. An entry keeps the link in a compact record that shares the list's texts, and
// the bytes stay in the file.
//
// Entries are kept in the order of the list as last written, so a walk over a list that changed little
// finds each snapshot at the next position instead of probing a hash map: for a library of a hundred
// thousand links that walk would otherwise cost more than writing the file.
class LibrarySnapshot
{
public:
    // A link as written, in about half the room of a SavedLink: its texts share the list's, the folder and
    // the source texts (the same few for thousands of links) are numbers in a table of the snapshot's, and the
    // optional fields are told apart by flags instead of each carrying its own. Compared with the list on every
    // write, so it carries every field of the link.
    struct Record
    {
        enum Field : quint16
        {
            OpenedAt = 1 << 0,
            Note = 1 << 1,
            Source = 1 << 2,
            SourceID = 1 << 3,
            ArchivedAt = 1 << 4,
            Pin = 1 << 5,
            Summary = 1 << 6,
            NoFit = 1 << 7,
            UpdatedAt = 1 << 8,
        };
        QUuid id;
        QString url;
        QString title;
        QString note;
        QString summary;
        QDateTime savedAt;
        QDateTime openedAt;
        QDateTime archivedAt;
        QDateTime updatedAt;
        qint64 pin = 0;
        quint32 folder = 0; // positions in the snapshot's table of texts
        quint32 source = 0;
        quint32 sourceID = 0;
        quint16 present = 0; // the optional fields that hold a value
        bool noFit = false;
    };

    struct Entry
    {
        Record link;
        quint32 seen = 0;  // the last walk that met this id
        bool live = false; // false for the hole a removed entry leaves
    };

    // Whether `link` equals the entry's link in every field but updatedAt, by the equality of links.
    bool equalApartFromUpdatedAt(const Entry& entry, const SavedLink& link) const;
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
    Record record(const SavedLink& link);
    quint32 textNumber(const QString& text);

    QList<Entry> m_entries;
    QHash<QUuid, qsizetype> m_index;
    qsizetype m_holes = 0;
    // The folders and sources of the records, each once.
    QList<QString> m_texts;
    QHash<QString, quint32> m_textNumbers;
    quint32 m_recentTexts[4] = {};
    size_t m_nextRecent = 0;
};

// Moved as bytes when the entries grow, like the links they stand for.
Q_DECLARE_TYPEINFO(LibrarySnapshot::Entry, Q_RELOCATABLE_TYPE);
