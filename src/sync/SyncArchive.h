#pragma once

#include "sync/SyncRecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The archived system fields of every record known to be on the server, by record name. A record archived as it
// is sent or received keeps only its type, zone and change tag (texts shared with the record) and is made bytes
// (SyncRecord::encodeSystemFields()) when the state is written, on the writer's thread: a first sync archives the
// whole library, one record at a time, on the main thread. Bytes read back from the state file are kept as read.
// A table is read by several threads at once only while none changes it.
class SyncArchive
{
public:
    // Archives the record's system fields as the version known since launch (heldTag()).
    void archive(const SyncRecord& record);
    // Archives them unless this version is the one held already (its change tag, not empty, is heldTag()):
    // answers whether it archived them. One look-up of the name where asking and then archiving take two.
    bool archiveNew(const SyncRecord& record);
    // Archives fields as bytes, such as those read from the state file.
    void insert(const QString& name, const QByteArray& bytes);
    void remove(const QString& name);
    void clear();
    // Room for this many records archived from records.
    void reserve(qsizetype count) { m_held.reserve(count); }

    bool contains(const QString& name) const { return m_held.contains(name) || m_read.contains(name); }
    qsizetype size() const { return m_held.size() + m_read.size(); }
    bool isEmpty() const { return m_held.isEmpty() && m_read.isEmpty(); }
    // The record names, sorted.
    QStringList keys() const;
    // The archived bytes of `name`, empty when there are none.
    QByteArray value(const QString& name) const;
    // The record the archived fields restore (as SyncRecord::fromSystemFields() of the bytes), or nothing.
    std::optional<SyncRecord> restore(const QString& name) const;
    // The change tag archived by archive() for `name`, or nothing when its fields were read back or are unknown.
    const QString* heldTag(const QString& name) const;

    // Calls `visit(name, bytes)` for every record, in the order of the names.
    template <typename Visit> void forEachSorted(Visit visit) const
    {
        for (const Sorted& entry : sorted())
            visit(*entry.name, entry.held ? bytes(*entry.name, *entry.held) : *entry.read);
    }

    // Equal when both hold the same bytes under the same names; which were archived since launch does not count.
    friend bool operator==(const SyncArchive& a, const SyncArchive& b);

private:
    // Archived from a record: its change tag, and its type and zone as a place in m_kinds. A first sync archives
    // the whole library in one go into fresh memory, so an entry is kept small: every record of a library has
    // the same type and zone.
    struct Held
    {
        QString tag;
        qsizetype kind = 0;
    };
    struct Sorted
    {
        const QString* name;
        const Held* held;       // archived from a record, or
        const QByteArray* read; // read back as bytes
    };
    QByteArray bytes(const QString& name, const Held& held) const;
    SyncRecord record(const QString& name, const Held& held) const;
    qsizetype kindOf(const SyncRecord& record);
    std::vector<Sorted> sorted() const;

    // A name is in one table or the other, never both.
    QHash<QString, Held> m_held;
    QHash<QString, QByteArray> m_read;
    QList<std::pair<QString, QString>> m_kinds; // type and zone
    QHash<std::pair<QString, QString>, qsizetype> m_kindPlaces;
};
