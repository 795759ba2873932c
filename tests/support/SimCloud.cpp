/*
 * Implements the simulated cloud, its devices and their engines. SimCloud keeps one Database per
 * account; zone creations and deletions go to the database log and record changes to each zone's
 * log, all numbered by the database's single `seq` counter. Device passes account changes to every
 * engine it made that is still alive, and queues fetches and sends while held. SimEngine fetches
 * by comparing its tokens against those sequence numbers, and sends by asking its delegate for
 * batches that it applies against change tags. Each run ends with a state event, then Did*Changes,
 * then `done`; failures before the start call only `done`.
 */
#include "support/SimCloud.h"

#include <QJsonArray>
#include <QSet>

namespace {

using Reason = SyncEvents::ZoneDeletion::Reason;
using AccountKind = SyncEvents::AccountChange::Kind;

// Author of writes made outside any device; a device given this same name would have them skipped
// as its own when echo is off.
const QString kElsewhere = QStringLiteral("elsewhere");

// Failures the real service asks to retry later: the save stays pending and this send ends.
bool isTransient(int code)
{
    // An injected save or delete failure with one of these codes goes back on the pending list and
    // stops the send after the current batch; any other code drops the change.
    return code == SyncError::NetworkUnavailable || code == SyncError::NetworkFailure ||
           code == SyncError::ServiceUnavailable || code == SyncError::RequestRateLimited ||
           code == SyncError::ZoneBusy;
}

} // namespace

// --- SimCloud ---------------------------------------------------------------------------------------------

SimCloud::Device& SimCloud::addDevice(const QString& name, const QString& account)
{
    // Devices live behind unique_ptr, so the returned reference stays valid when later devices
    // make the vector reallocate.
    m_devices.push_back(std::unique_ptr<Device>(new Device(*this, name, account)));
    return *m_devices.back();
}

void SimCloud::saveZone(Database& db, const QString& zone)
{
    // Saving an existing zone keeps its generation and logs nothing, so engines' tokens for it
    // stay valid.
    if (db.zones.count(zone))
        return;
    const qint64 seq = ++db.seq;
    // The generation is the sequence number at creation, so a zone deleted and created again no
    // longer matches old tokens. Example: created at seq 3 with a token {3, 10}, then recreated at
    // seq 12: the generation is 12, so the next fetch of that zone starts from 0.
    db.zones[zone].generation = seq;
    // The reason is not read for entries that are not deletions.
    db.log.push_back({seq, zone, false, Reason::Deleted});
}

void SimCloud::store(Database& db, Zone& zone, SyncRecord record, const QString& author)
{
    // Tags come from one counter across all accounts, so every stored copy gets a tag no earlier
    // copy had; runSend accepts a save only when its tag equals the server's.
    record.setChangeTag(QString::number(m_nextTag++));
    // Name and type are read before the record is moved into the map.
    const QString name = record.name();
    const QString type = record.type();
    zone.records[name] = std::move(record);
    zone.log.push_back({++db.seq, name, false, type, author});
    ++m_writes;
}

void SimCloud::erase(Database& db, Zone& zone, const QString& name, const QString& author)
{
    auto it = zone.records.find(name);
    // Erasing a record that is not there logs nothing and does not count as a write.
    if (it == zone.records.end())
        return;
    const QString type = it->second.type();
    zone.records.erase(it);
    zone.log.push_back({++db.seq, name, true, type, author});
    ++m_writes;
}

void SimCloud::write(const QString& account, SyncRecord record)
{
    Database& db = m_databases[account];
    // Creates the zone if needed, so outside writers can make zones that fetches then report.
    saveZone(db, record.id().zone);
    Zone& zone = db.zones[record.id().zone];
    store(db, zone, std::move(record), kElsewhere);
}

void SimCloud::remove(const QString& account, const SyncRecordId& id)
{
    Database& db = m_databases[account];
    // A missing zone makes this a no-op, though `m_databases[account]` still creates an empty
    // database for an unknown account.
    auto zone = db.zones.find(id.zone);
    if (zone != db.zones.end())
        erase(db, zone->second, id.name, kElsewhere);
}

void SimCloud::deleteZone(const QString& account, const QString& zone, Reason reason)
{
    Database& db = m_databases[account];
    // Deleting the zone also drops its records and record log; only the database log keeps a
    // trace, with the given reason.
    if (db.zones.erase(zone) == 0)
        return;
    db.log.push_back({++db.seq, zone, true, reason});
}

void SimCloud::expireChangeTokens(const QString& account)
{
    Database& db = m_databases[account];
    // Every token handed out so far has a seq no greater than `db.seq`. Example: with seq 7,
    // expiredBefore becomes 8, so a zone token with seq 7 fails `token.seq >= expiredBefore` and
    // that zone is fetched from 0. The database token is not affected.
    db.expiredBefore = db.seq + 1;
}

bool SimCloud::hasZone(const QString& account, const QString& zone) const
{
    // Queries use find, so they never create a database.
    auto db = m_databases.find(account);
    return db != m_databases.end() && db->second.zones.count(zone);
}

std::optional<SyncRecord> SimCloud::record(const QString& account, const SyncRecordId& id) const
{
    auto db = m_databases.find(account);
    if (db == m_databases.end())
        return std::nullopt;
    auto zone = db->second.zones.find(id.zone);
    if (zone == db->second.zones.end())
        return std::nullopt;
    auto it = zone->second.records.find(id.name);
    if (it == zone->second.records.end())
        return std::nullopt;
    return it->second;
}

QList<SyncRecord> SimCloud::records(const QString& account, const QString& zone) const
{
    QList<SyncRecord> out;
    auto db = m_databases.find(account);
    if (db == m_databases.end())
        return out;
    auto z = db->second.zones.find(zone);
    if (z == db->second.zones.end())
        return out;
    // Records come out in name order because the zone keeps them in a std::map.
    for (const auto& [name, record] : z->second.records)
        out.append(record);
    return out;
}

// --- Device -----------------------------------------------------------------------------------------------

void SimCloud::Device::signIn(const QString& account)
{
    const QString old = m_account;
    // Signing in again to the same account emits nothing.
    if (old == account)
        return;
    m_account = account;
    // From signed out the event is SignIn, otherwise SwitchAccounts; engines keep their tokens
    // only for SignIn.
    notify(old.isEmpty() ? AccountKind::SignIn : AccountKind::SwitchAccounts);
}

void SimCloud::Device::signOut()
{
    if (m_account.isEmpty())
        return;
    m_account.clear();
    notify(AccountKind::SignOut);
}

void SimCloud::Device::notify(AccountKind kind)
{
    // Engines that are already destroyed are skipped but stay in the list.
    for (const auto& weak : m_engines) {
        if (auto engine = weak.lock())
            engine->accountChanged(kind);
    }
}

void SimCloud::Device::releaseHeld()
{
    // Only what waits now: an operation that a released one asks for waits for the next release if held.
    auto ops = std::exchange(m_heldOps, {});
    // Each queued operation calls runFetch or runSend directly, so it runs even if the device is
    // still held.
    for (auto& op : ops)
        op();
}

int SimCloud::Device::liveEngines() const
{
    int n = 0;
    for (const auto& weak : m_engines)
        n += weak.expired() ? 0 : 1;
    return n;
}

std::shared_ptr<SimEngine> SimCloud::Device::engine() const
{
    // Searches from the newest engine, so this is the most recently made one still alive.
    for (auto it = m_engines.rbegin(); it != m_engines.rend(); ++it) {
        if (auto engine = it->lock())
            return engine;
    }
    return nullptr;
}

void SimCloud::Device::accountStatus(std::function<void(SyncAccountStatus, std::optional<SyncError>)> answer)
{
    // An injected status error wins even when signed out, and it stays set for every later call.
    if (m_statusError)
        answer(SyncAccountStatus::CouldNotDetermine, m_statusError);
    else
        answer(m_account.isEmpty() ? SyncAccountStatus::NoAccount : m_status, std::nullopt);
}

std::shared_ptr<SyncBackend> SimCloud::Device::makeBackend(const std::optional<QJsonObject>& state,
                                                           SyncBackendDelegate* delegate)
{
    // The device keeps only a weak reference; the caller's shared_ptr decides how long the engine
    // lives.
    auto engine = std::make_shared<SimEngine>(*this, state, delegate);
    m_engines.push_back(engine);
    return engine;
}

// --- SimEngine --------------------------------------------------------------------------------------------

SimEngine::SimEngine(SimCloud::Device& device, const std::optional<QJsonObject>& state, SyncBackendDelegate* delegate)
    : m_device(device), m_delegate(delegate)
{
    // Missing state, or state saved under another account, is ignored: the engine starts with zero
    // tokens and nothing pending.
    if (!state || state->value("account").toString() != device.account())
        return;
    m_dbToken = state->value("dbToken").toInteger();
    const QJsonObject zones = state->value("zones").toObject();
    for (auto it = zones.begin(); it != zones.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        // Each zone token is stored as [generation, seq], the layout state() writes.
        m_zoneTokens.insert(it.key(), {pair.at(0).toInteger(), pair.at(1).toInteger()});
    }
    m_changes = PendingChanges::read(*state);
}

QJsonObject SimEngine::state() const
{
    QJsonObject zones;
    for (auto it = m_zoneTokens.begin(); it != m_zoneTokens.end(); ++it)
        zones.insert(it.key(), QJsonArray{it->generation, it->seq});
    // The account is stored so the constructor can reject this state after an account change.
    QJsonObject out{{"account", m_device.account()}, {"dbToken", m_dbToken}, {"zones", zones}};
    m_changes.write(out);
    return out;
}

void SimEngine::emitEvent(const SyncEvent& event)
{
    if (m_delegate)
        m_delegate->handleEvent(event, *this);
}

void SimEngine::accountChanged(AccountKind kind)
{
    // SignOut and SwitchAccounts drop tokens and pending changes before the event, so the next
    // fetch starts from nothing.
    if (kind != AccountKind::SignIn) {
        m_dbToken = 0;
        m_zoneTokens.clear();
        m_changes.clear();
    }
    emitEvent(SyncEvents::AccountChange{kind});
}

void SimEngine::addPendingDatabaseChanges(const QList<PendingDatabaseChange>& changes)
{
    m_changes.add(changes);
    // Every change to the pending list emits the state, so the delegate can persist it.
    emitState();
}

void SimEngine::addPendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes)
{
    m_changes.add(changes);
    emitState();
}

void SimEngine::removePendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes)
{
    m_changes.remove(changes);
    emitState();
}

SimCloud::Database* SimEngine::database()
{
    if (m_device.account().isEmpty())
        return nullptr;
    // operator[] creates an empty database the first time an account is used.
    return &m_device.m_cloud.m_databases[m_device.account()];
}

void SimEngine::fetchChanges(const SyncScope& scope, Done done)
{
    if (m_device.m_held) {
        // shared_from_this keeps a queued engine alive until it runs; it needs the engine to be
        // owned by a shared_ptr, as makeBackend does.
        m_device.m_heldOps.push_back([self = shared_from_this(), scope, done] { self->runFetch(scope, done); });
        return;
    }
    runFetch(scope, done);
}

void SimEngine::sendChanges(const SyncScope& scope, Done done)
{
    if (m_device.m_held) {
        m_device.m_heldOps.push_back([self = shared_from_this(), scope, done] { self->runSend(scope, done); });
        return;
    }
    runSend(scope, done);
}

void SimEngine::runFetch(const SyncScope& scope, const Done& done)
{
    SimCloud::Database* db = database();
    // The signed-out check comes first, so a queued fetch failure is not used up while signed out.
    if (!db)
        return done(SyncError::cloud(SyncError::NotAuthenticated, "No iCloud account is signed in."));
    // Injected failures are used one per call, in the order they were added.
    if (!m_device.m_fetchErrors.empty()) {
        SyncError error = m_device.m_fetchErrors.front();
        m_device.m_fetchErrors.pop_front();
        return done(error);
    }
    emitEvent(SyncEvents::WillFetchChanges{});

    // Zones created or deleted since the database token; only the latest entry of a zone counts.
    std::map<QString, SimCloud::ZoneEntry> zoneChanges;
    for (const auto& entry : db->log) {
        // The log is in increasing seq order, so insert_or_assign leaves the newest entry per
        // zone. Example: with a token of 3 and entries deleted at 5 and created at 9, only 9
        // remains and the zone is reported modified.
        if (entry.seq > m_dbToken)
            zoneChanges.insert_or_assign(entry.zone, entry);
    }
    if (!zoneChanges.empty()) {
        SyncEvents::FetchedDatabaseChanges event;
        for (const auto& [zone, entry] : zoneChanges) {
            if (entry.deleted) {
                event.deletions.append({zone, entry.reason});
                // A deleted zone loses its token, so if it comes back it is fetched in full.
                m_zoneTokens.remove(zone);
            } else {
                event.modifiedZones.append(zone);
            }
        }
        emitEvent(event);
    }
    m_dbToken = db->seq;

    const bool echo = m_device.m_cloud.m_echo;
    // A batch size below 1 is treated as 1.
    const int batchSize = std::max(1, m_device.m_cloud.m_fetchBatchSize);
    for (const auto& [zoneName, zone] : db->zones) {
        // Zones outside the scope keep their old tokens.
        if (!scope.contains(zoneName))
            continue;
        const ZoneToken token = m_zoneTokens.value(zoneName);
        // A missing token has generation 0, which no zone has because seq starts at 1, so a first
        // fetch of a zone starts from 0.
        const bool valid = token.generation == zone.generation && token.seq >= db->expiredBefore;
        const qint64 since = valid ? token.seq : 0;
        // The latest entry of every record changed since the token, in the order of those entries.
        std::map<QString, size_t> latest;
        for (size_t i = 0; i < zone.log.size(); ++i) {
            // Later entries overwrite earlier ones, leaving the index of each record's newest
            // entry.
            if (zone.log[i].seq > since)
                latest[zone.log[i].name] = i;
        }
        std::vector<size_t> order;
        for (const auto& [name, index] : latest)
            order.push_back(index);
        // Sorting the indices restores log order; the map alone would give name order.
        std::sort(order.begin(), order.end());

        SyncEvents::FetchedRecordZoneChanges event;
        // Empty events are never emitted; after emitting, the event is reset for the next batch.
        auto flush = [&] {
            if (event.modifications.isEmpty() && event.deletions.isEmpty())
                return;
            emitEvent(event);
            event = {};
        };
        for (size_t index : order) {
            const SimCloud::LogEntry& entry = zone.log[index];
            // Own changes are skipped but still move the token past them.
            if (!echo && entry.author == m_device.m_name)
                continue;
            if (entry.deleted) {
                // A fetch from 0 reports no deletions, since the receiver holds nothing it could
                // drop.
                if (since > 0)
                    event.deletions.append({{zoneName, entry.name}, entry.type});
            } else {
                // The newest entry is not a deletion, so the record is in the zone and this is its
                // current copy.
                event.modifications.append(zone.records.at(entry.name));
            }
            // Example: with a batch size of 2 and 5 changes, events carry 2, 2, then 1 from the
            // flush after the loop.
            if (event.modifications.size() + event.deletions.size() >= batchSize)
                flush();
        }
        flush();
        // The token takes the database seq, not the zone's last entry, so later entries in other
        // zones do not bring this one back.
        m_zoneTokens.insert(zoneName, {zone.generation, db->seq});
    }
    ++m_fetches;
    emitState();
    emitEvent(SyncEvents::DidFetchChanges{});
    done(std::nullopt);
}

void SimEngine::sendDatabaseChanges(SimCloud::Database& db)
{
    if (m_changes.database().isEmpty())
        return;
    SyncEvents::SentDatabaseChanges event;
    const QList<PendingDatabaseChange> changes = m_changes.database();
    // The list is copied and cleared before the event, so zone changes the delegate adds while
    // handling it stay pending.
    m_changes.clearDatabase();
    for (const auto& change : changes) {
        if (change.kind == PendingDatabaseChange::Kind::SaveZone) {
            m_device.m_cloud.saveZone(db, change.zone);
            event.savedZones.append(change.zone);
        } else {
            // Deleting a zone that is not there logs nothing but is still reported as deleted.
            if (db.zones.erase(change.zone))
                db.log.push_back({++db.seq, change.zone, true, Reason::Deleted});
            event.deletedZones.append(change.zone);
        }
    }
    emitEvent(event);
}

void SimEngine::runSend(const SyncScope& scope, const Done& done)
{
    SimCloud::Database* db = database();
    if (!db)
        return done(SyncError::cloud(SyncError::NotAuthenticated, "No iCloud account is signed in."));
    if (!m_device.m_sendErrors.empty()) {
        SyncError error = m_device.m_sendErrors.front();
        m_device.m_sendErrors.pop_front();
        return done(error);
    }
    // With nothing pending, the send counts but emits no events and never asks the delegate.
    if (m_changes.isEmpty()) {
        ++m_sends;
        return done(std::nullopt);
    }
    SimCloud& cloud = m_device.m_cloud;
    emitEvent(SyncEvents::WillSendChanges{});

    // A guard against a delegate that never runs out of batches; a sound one ends long before.
    for (int round = 0; round < 50 && m_delegate; ++round) {
        // Zones first, also those a failed save asked for during the last batch.
        sendDatabaseChanges(*db);
        // The delegate returning no batch ends the loop.
        const auto batch = m_delegate->nextRecordZoneChangeBatch(scope, *this);
        if (!batch)
            break;
        SyncEvents::SentRecordZoneChanges event;
        bool transient = false;
        qsizetype batchBytes = 0;
        for (const SyncRecord& record : batch->recordsToSave)
            batchBytes += record.size();
        // Example with the default limits: 401 records, or more than 2 MiB of records to save,
        // fail the whole batch with LimitExceeded.
        if (batch->recordsToSave.size() + batch->recordIdsToDelete.size() > cloud.m_batchRecords ||
            batchBytes > cloud.m_batchBytes) {
            // The whole request is refused; the engine drops what it does not retry.
            const SyncError tooLarge = SyncError::cloud(SyncError::LimitExceeded, "Request too large");
            m_changes.remove(*batch);
            for (const SyncRecord& record : batch->recordsToSave)
                event.failedRecordSaves.append({record, tooLarge});
            for (const SyncRecordId& id : batch->recordIdsToDelete)
                event.failedRecordDeletes.append({id, tooLarge});
            emitEvent(event);
            continue;
        }
        // What the batch carries leaves the pending list before it is tried; a transient failure puts it back.
        m_changes.remove(*batch);
        for (const SyncRecord& record : batch->recordsToSave) {
            // Counts injected failures too, but not records in a batch refused whole.
            ++m_savesAttempted;
            auto zone = db->zones.find(record.id().zone);
            auto server = zone == db->zones.end() ? nullptr : &zone->second.records;
            auto serverCopy = [&]() -> std::optional<SyncRecord> {
                if (!server || !server->count(record.name()))
                    return std::nullopt;
                return server->at(record.name());
            };
            auto injected = m_device.m_saveErrors.find(record.name());
            // An injected failure is used before the size and zone checks.
            if (injected != m_device.m_saveErrors.end() && !injected->empty()) {
                SyncError error = injected->front();
                injected->pop_front();
                // The attached server copy is empty if the server has no such record.
                if (error.code == SyncError::ServerRecordChanged)
                    error.serverRecord = serverCopy();
                if (isTransient(error.code)) {
                    m_changes.add({PendingRecordZoneChange::save(record.id())});
                    transient = true;
                }
                event.failedRecordSaves.append({record, error});
                continue;
            }
            // Checks run in this order: record size, zone, tag conflict, unknown record, then new
            // record.
            if (record.size() > cloud.m_recordBytes) {
                event.failedRecordSaves.append(
                    {record, SyncError::cloud(SyncError::LimitExceeded, "Record too large")});
            } else if (!server) {
                event.failedRecordSaves.append(
                    {record, SyncError::cloud(SyncError::ZoneNotFound, "Zone does not exist")});
            } else if (auto existing = serverCopy()) {
                // On a match the server stores a copy with a new tag, and the event carries that
                // copy so the sender learns the tag.
                if (existing->changeTag() == record.changeTag()) {
                    cloud.store(*db, zone->second, record, m_device.m_name);
                    event.savedRecords.append(zone->second.records.at(record.name()));
                } else {
                    SyncError error = SyncError::cloud(SyncError::ServerRecordChanged, "Server record changed");
                    error.serverRecord = existing;
                    event.failedRecordSaves.append({record, error});
                }
            } else if (!record.changeTag().isEmpty()) {
                event.failedRecordSaves.append({record, SyncError::cloud(SyncError::UnknownItem, "Record not found")});
            } else {
                cloud.store(*db, zone->second, record, m_device.m_name);
                event.savedRecords.append(zone->second.records.at(record.name()));
            }
        }
        for (const SyncRecordId& id : batch->recordIdsToDelete) {
            auto injected = m_device.m_deleteErrors.find(id.name);
            if (injected != m_device.m_deleteErrors.end() && !injected->empty()) {
                SyncError error = injected->front();
                injected->pop_front();
                if (isTransient(error.code)) {
                    m_changes.add({PendingRecordZoneChange::remove(id)});
                    transient = true;
                }
                event.failedRecordDeletes.append({id, error});
                continue;
            }
            auto zone = db->zones.find(id.zone);
            // A delete of a missing zone or record is still reported as deleted.
            if (zone != db->zones.end())
                cloud.erase(*db, zone->second, id.name, m_device.m_name);
            event.deletedRecordIds.append(id);
        }
        emitEvent(event);
        // A transient failure ends the loop only after this batch's event.
        if (transient)
            break;
    }
    // Picks up zone changes that the delegate added while handling the last batch event.
    sendDatabaseChanges(*db);
    // One state for the whole send: serialising every pending change after each batch would make a first
    // run grow with the square of the library.
    emitState();
    ++m_sends;
    emitEvent(SyncEvents::DidSendChanges{});
    done(std::nullopt);
}
