#pragma once

#include "sync/SyncBackend.h"

#include <QJsonObject>
#include <QList>

// A sync backend's changes waiting to be sent, in the order they were asked for: a change already waiting
// is not added twice, and a save replaces a waiting delete of the same record and the other way round. Adding
// or removing a whole library's worth takes one pass.
class PendingChanges
{
public:
    const QList<PendingRecordZoneChange>& records() const { return m_records; }
    const QList<PendingDatabaseChange>& database() const { return m_database; }
    bool isEmpty() const { return m_records.isEmpty() && m_database.isEmpty(); }

    void add(const QList<PendingRecordZoneChange>& changes);
    void add(const QList<PendingDatabaseChange>& changes);
    void remove(const QList<PendingRecordZoneChange>& changes);
    // Takes out what the batch carries.
    void remove(const SyncBatch& batch);
    void clearDatabase() { m_database.clear(); }
    void clear();

    // {"pendingDb": [{"kind", "zone"}], "pending": [{"kind", "zone", "name"}]} merged into `state`.
    void write(QJsonObject& state) const;
    // The same two members as compact JSON, "pending" first, without braces around them.
    void writeJson(QByteArray& out) const;
    static PendingChanges read(const QJsonObject& state);

private:
    QList<PendingDatabaseChange> m_database;
    QList<PendingRecordZoneChange> m_records;
};
