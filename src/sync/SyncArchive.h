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
    // Archives fields as bytes, such as those read from the state file.
    void insert(const QString& name, const QByteArray& bytes);
    void remove(const QString& name) { m_entries.remove(name); }
    void clear() { m_entries.clear(); }
    void reserve(qsizetype count) { m_entries.reserve(count); }

    bool contains(const QString& name) const { return m_entries.contains(name); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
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
        for (const auto& [name, entry] : sorted())
            visit(*name, bytes(*name, *entry));
    }

    // Equal when both hold the same bytes under the same names; which were archived since launch does not count.
    friend bool operator==(const SyncArchive& a, const SyncArchive& b);

private:
    struct Entry
    {
        // Archived from a record; nothing when read back as bytes.
        QString type;
        QString zone;
        QString tag;
        QByteArray bytes;
        bool fromRecord = false;
    };
    static QByteArray bytes(const QString& name, const Entry& entry);
    std::vector<std::pair<const QString*, const Entry*>> sorted() const;

    QHash<QString, Entry> m_entries;
};
