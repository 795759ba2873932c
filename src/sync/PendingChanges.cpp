#include "sync/PendingChanges.h"

#include "base/JsonText.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <algorithm>

// Changes are told apart by their kind, zone and name, hashed without making a text of them: a first sync
// queues the whole library at once.
static size_t qHash(const PendingRecordZoneChange& change, size_t seed = 0)
{
    return qHashMulti(seed, int(change.kind), change.id.zone, change.id.name);
}

namespace {

// A change as a key that points into the change's texts: adding a library's worth copies no text for the table.
struct ChangeKey
{
    PendingRecordZoneChange::Kind kind;
    QStringView zone;
    QStringView name;

    explicit ChangeKey(const PendingRecordZoneChange& change)
        : kind(change.kind), zone(change.id.zone), name(change.id.name)
    {}
    ChangeKey opposite() const
    {
        ChangeKey other = *this;
        other.kind = kind == PendingRecordZoneChange::Kind::Save ? PendingRecordZoneChange::Kind::Delete
                                                                 : PendingRecordZoneChange::Kind::Save;
        return other;
    }
    friend bool operator==(const ChangeKey&, const ChangeKey&) = default;
};

size_t qHash(const ChangeKey& key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.kind), key.zone, key.name);
}

} // namespace

void PendingChanges::add(const QList<PendingRecordZoneChange>& changes)
{
    // Into an empty list (a first sync queues the whole library) the changes go as the list they came in, shared,
    // unless one repeats or undoes another: unless two name the same record, whatever their kinds, told with one
    // insert each.
    if (m_records.isEmpty()) {
        QSet<ChangeKey> seen;
        seen.reserve(changes.size());
        const bool plain = std::all_of(changes.cbegin(), changes.cend(), [&seen](const PendingRecordZoneChange& c) {
            ChangeKey record(c);
            record.kind = PendingRecordZoneChange::Kind::Save;
            const qsizetype before = seen.size();
            seen.insert(record);
            return seen.size() > before;
        });
        if (plain) {
            m_records = changes;
            return;
        }
    }
    // Which entry of the list is live is tracked by position, so the list is rebuilt once. The keys point into
    // the texts of the list's entries and of `changes`, which stay where they are while the list grows.
    QHash<ChangeKey, qsizetype> live;
    live.reserve(m_records.size() + changes.size());
    m_records.reserve(m_records.size() + changes.size());
    for (qsizetype i = 0; i < m_records.size(); ++i)
        live.insert(ChangeKey(m_records.at(i)), i);
    for (const auto& change : changes) {
        const ChangeKey key(change);
        if (live.contains(key))
            continue;
        live.remove(key.opposite());
        live.insert(key, m_records.size());
        m_records.append(change);
    }
    // Nothing replaced: every entry is live.
    if (live.size() == m_records.size())
        return;
    QList<PendingRecordZoneChange> kept;
    kept.reserve(live.size());
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (live.value(ChangeKey(m_records.at(i)), -1) == i)
            kept.append(m_records.at(i));
    }
    m_records = std::move(kept);
}

void PendingChanges::add(const QList<PendingDatabaseChange>& changes)
{
    for (const auto& change : changes) {
        if (m_database.contains(change))
            continue;
        const auto other = change.kind == PendingDatabaseChange::Kind::SaveZone
                               ? PendingDatabaseChange::Kind::DeleteZone
                               : PendingDatabaseChange::Kind::SaveZone;
        m_database.removeAll(PendingDatabaseChange{other, change.zone});
        m_database.append(change);
    }
}

void PendingChanges::remove(const QList<PendingRecordZoneChange>& changes)
{
    // A send's batch is most often the front of the list as it stands, in its order.
    if (!changes.isEmpty() && changes.size() <= m_records.size() &&
        std::equal(changes.cbegin(), changes.cend(), m_records.cbegin())) {
        m_records.remove(0, changes.size());
        return;
    }
    QSet<PendingRecordZoneChange> gone;
    for (const auto& change : changes)
        gone.insert(change);
    if (gone.isEmpty())
        return;
    // A send takes its batches from the front of the list: those go without a walk over all the rest, which
    // would make a first sync's hundreds of batches walk the library hundreds of times. No entry is listed
    // twice, so a front of that many entries that are all going is exactly what goes.
    const qsizetype front = gone.size();
    if (front <= m_records.size() &&
        std::all_of(m_records.cbegin(), m_records.cbegin() + front,
                    [&](const PendingRecordZoneChange& change) { return gone.contains(change); })) {
        m_records.remove(0, front);
        return;
    }
    m_records.removeIf([&](const PendingRecordZoneChange& change) { return gone.contains(change); });
}

void PendingChanges::remove(const SyncBatch& batch)
{
    // A send's batch is most often the front of the list, its saves and then its deletions in their order: that
    // front goes without a list of the batch's changes being made first.
    const qsizetype count = batch.recordsToSave.size() + batch.recordIdsToDelete.size();
    if (count > 0 && count <= m_records.size()) {
        auto at = m_records.cbegin();
        const auto next = [&at](PendingRecordZoneChange::Kind kind, const SyncRecordId& id) {
            const PendingRecordZoneChange& change = *at++;
            return change.kind == kind && change.id == id;
        };
        const bool front =
            std::all_of(
                batch.recordsToSave.cbegin(), batch.recordsToSave.cend(),
                [&](const SyncRecord& record) { return next(PendingRecordZoneChange::Kind::Save, record.id()); }) &&
            std::all_of(batch.recordIdsToDelete.cbegin(), batch.recordIdsToDelete.cend(),
                        [&](const SyncRecordId& id) { return next(PendingRecordZoneChange::Kind::Delete, id); });
        if (front) {
            m_records.remove(0, count);
            return;
        }
    }
    QList<PendingRecordZoneChange> changes;
    changes.reserve(count);
    for (const SyncRecord& record : batch.recordsToSave)
        changes.append(PendingRecordZoneChange::save(record.id()));
    for (const SyncRecordId& id : batch.recordIdsToDelete)
        changes.append(PendingRecordZoneChange::remove(id));
    remove(changes);
}

void PendingChanges::clear()
{
    m_database.clear();
    m_records.clear();
}

void PendingChanges::write(QJsonObject& state) const
{
    QJsonArray database;
    for (const auto& c : m_database)
        database.append(QJsonObject{{"kind", c.kind == PendingDatabaseChange::Kind::DeleteZone ? "delete" : "save"},
                                    {"zone", c.zone}});
    QJsonArray records;
    for (const auto& c : m_records)
        records.append(QJsonObject{{"kind", c.kind == PendingRecordZoneChange::Kind::Delete ? "delete" : "save"},
                                   {"zone", c.id.zone},
                                   {"name", c.id.name}});
    state.insert(QStringLiteral("pendingDb"), database);
    state.insert(QStringLiteral("pending"), records);
}

void PendingChanges::writeJson(QByteArray& out) const
{
    // Members in sorted order, as QJsonDocument writes them; a change of a zone has no name.
    const auto change = [&out](bool first, bool deletion, const QString* name, const QString& zone) {
        out.append(first ? "{\"kind\":" : ",{\"kind\":");
        out.append(deletion ? "\"delete\"" : "\"save\"");
        if (name) {
            out.append(",\"name\":");
            JsonText::appendString(out, *name);
        }
        out.append(",\"zone\":");
        JsonText::appendString(out, zone);
        out.append('}');
    };
    out.append("\"pending\":[");
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const PendingRecordZoneChange& c = m_records.at(i);
        change(i == 0, c.kind == PendingRecordZoneChange::Kind::Delete, &c.id.name, c.id.zone);
    }
    out.append("],\"pendingDb\":[");
    for (qsizetype i = 0; i < m_database.size(); ++i) {
        const PendingDatabaseChange& c = m_database.at(i);
        change(i == 0, c.kind == PendingDatabaseChange::Kind::DeleteZone, nullptr, c.zone);
    }
    out.append(']');
}

PendingChanges PendingChanges::read(const QJsonObject& state)
{
    PendingChanges out;
    for (const QJsonValue& v : state.value(QLatin1String("pendingDb")).toArray()) {
        const QJsonObject o = v.toObject();
        out.m_database.append({o.value("kind") == QLatin1String("delete") ? PendingDatabaseChange::Kind::DeleteZone
                                                                          : PendingDatabaseChange::Kind::SaveZone,
                               o.value("zone").toString()});
    }
    QList<PendingRecordZoneChange> records;
    for (const QJsonValue& v : state.value(QLatin1String("pending")).toArray()) {
        const QJsonObject o = v.toObject();
        const SyncRecordId id{o.value("zone").toString(), o.value("name").toString()};
        if (id.name.isEmpty())
            continue;
        records.append(o.value("kind") == QLatin1String("delete") ? PendingRecordZoneChange::remove(id)
                                                                  : PendingRecordZoneChange::save(id));
    }
    out.add(records);
    return out;
}
