#pragma once

#include "sync/PendingChanges.h"
#include "sync/SyncContainer.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class SimEngine;

// A deterministic, in-process cloud: one private database per account, shared by the devices (machines)
// that sign in to it. Records carry change tags; every zone keeps a change log, so fetches return what
// changed since the engine's tokens. Everything runs synchronously unless a device is told to hold its
// operations. Faults can be injected per device (whole operations, single record saves) and other writers
// can change the database directly.
class SimCloud
{
public:
    class Device;

    // Whether a device's fetch returns the changes it sent itself.
    void setEcho(bool echo) { m_echo = echo; }
    // Records per fetched batch event.
    void setFetchBatchSize(int size) { m_fetchBatchSize = size; }
    // What the server takes: a record over `recordBytes` fails alone; a sent batch of more records or more
    // bytes fails whole. Every such failure is "limit exceeded", which the engine does not retry.
    void setLimits(qsizetype recordBytes, int batchRecords, qsizetype batchBytes)
    {
        m_recordBytes = recordBytes;
        m_batchRecords = batchRecords;
        m_batchBytes = batchBytes;
    }
    // Every change token handed out so far expires: the next fetch of each engine starts from nothing, and
    // what was deleted meanwhile is not reported.
    void expireChangeTokens(const QString& account);

    // A machine, signed in to `account` (empty: signed out).
    Device& addDevice(const QString& name, const QString& account = QStringLiteral("user"));

    // Writes by someone else (another app version, the web): they show up in every device's next fetch.
    void write(const QString& account, SyncRecord record);
    void remove(const QString& account, const SyncRecordId& id);
    void deleteZone(const QString& account, const QString& zone,
                    SyncEvents::ZoneDeletion::Reason reason = SyncEvents::ZoneDeletion::Reason::Deleted);

    // What the server holds now.
    bool hasZone(const QString& account, const QString& zone) const;
    std::optional<SyncRecord> record(const QString& account, const SyncRecordId& id) const;
    QList<SyncRecord> records(const QString& account, const QString& zone) const;
    // Record saves and deletions the server accepted, from every writer.
    int writeCount() const { return m_writes; }

    class Device final : public SyncContainer
    {
    public:
        QString name() const { return m_name; }
        QString account() const { return m_account; }

        // Account events reach every running engine of this device.
        void signIn(const QString& account);
        void signOut();
        void setAccountStatus(SyncAccountStatus status) { m_status = status; }
        void failAccountStatus(SyncError error) { m_statusError = std::move(error); }

        void failNextFetch(SyncError error) { m_fetchErrors.push_back(std::move(error)); }
        void failNextSend(SyncError error) { m_sendErrors.push_back(std::move(error)); }
        // The next save of the record `name` fails with `error` (a conflict gets the server copy attached).
        void failNextSave(const QString& name, SyncError error) { m_saveErrors[name].push_back(std::move(error)); }
        void failNextDelete(const QString& name, SyncError error) { m_deleteErrors[name].push_back(std::move(error)); }

        // Held operations wait until released, in the order they were asked for.
        void setHeld(bool held) { m_held = held; }
        void releaseHeld();
        int heldCount() const { return int(m_heldOps.size()); }

        // Engines made by this device that are still referenced.
        int liveEngines() const;
        std::shared_ptr<SimEngine> engine() const;

        void accountStatus(std::function<void(SyncAccountStatus, std::optional<SyncError>)> answer) override;
        std::shared_ptr<SyncBackend> makeBackend(const std::optional<QJsonObject>& state,
                                                 SyncBackendDelegate* delegate) override;

    private:
        friend class SimCloud;
        friend class SimEngine;
        Device(SimCloud& cloud, QString name, QString account)
            : m_cloud(cloud), m_name(std::move(name)), m_account(std::move(account))
        {}
        void notify(SyncEvents::AccountChange::Kind kind);

        SimCloud& m_cloud;
        QString m_name;
        QString m_account;
        SyncAccountStatus m_status = SyncAccountStatus::Available;
        std::optional<SyncError> m_statusError;
        std::deque<SyncError> m_fetchErrors;
        std::deque<SyncError> m_sendErrors;
        QHash<QString, std::deque<SyncError>> m_saveErrors;
        QHash<QString, std::deque<SyncError>> m_deleteErrors;
        bool m_held = false;
        std::deque<std::function<void()>> m_heldOps;
        std::vector<std::weak_ptr<SimEngine>> m_engines;
    };

private:
    friend class SimEngine;

    struct LogEntry
    {
        qint64 seq;
        QString name;
        bool deleted;
        QString type;
        QString author;
    };
    struct Zone
    {
        qint64 generation = 0;
        std::map<QString, SyncRecord> records;
        std::vector<LogEntry> log;
    };
    struct ZoneEntry
    {
        qint64 seq;
        QString zone;
        bool deleted;
        SyncEvents::ZoneDeletion::Reason reason;
    };
    struct Database
    {
        qint64 seq = 0;
        qint64 expiredBefore = 0; // tokens below this sequence number have expired
        std::map<QString, Zone> zones;
        std::vector<ZoneEntry> log;
    };

    void saveZone(Database& db, const QString& zone);
    void store(Database& db, Zone& zone, SyncRecord record, const QString& author);
    void erase(Database& db, Zone& zone, const QString& name, const QString& author);

    std::map<QString, Database> m_databases;
    std::vector<std::unique_ptr<Device>> m_devices;
    bool m_echo = true;
    int m_fetchBatchSize = 100;
    qsizetype m_recordBytes = 1024 * 1024;
    int m_batchRecords = 400;
    qsizetype m_batchBytes = 2 * 1024 * 1024;
    qint64 m_nextTag = 1;
    int m_writes = 0;
};

// One sync engine of a device. Its state serialisation holds its account, its tokens and its pending
// changes, so a relaunched engine continues where the last one stopped.
class SimEngine final : public SyncBackend, public std::enable_shared_from_this<SimEngine>
{
public:
    SimEngine(SimCloud::Device& device, const std::optional<QJsonObject>& state, SyncBackendDelegate* delegate);

    void addPendingDatabaseChanges(const QList<PendingDatabaseChange>& changes) override;
    void addPendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) override;
    void removePendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) override;
    QList<PendingRecordZoneChange> pendingRecordZoneChanges() const override { return m_changes.records(); }
    QList<PendingDatabaseChange> pendingDatabaseChanges() const override { return m_changes.database(); }
    void fetchChanges(const SyncScope& scope, Done done) override;
    void sendChanges(const SyncScope& scope, Done done) override;

    QJsonObject state() const;
    // Operations this engine ran to their end.
    int fetches() const { return m_fetches; }
    int sends() const { return m_sends; }
    // Record saves this engine put in front of the server, accepted or not.
    int savesAttempted() const { return m_savesAttempted; }

private:
    friend class SimCloud::Device;
    void emitEvent(const SyncEvent& event);
    void emitState()
    {
        emitEvent(SyncEvents::StateUpdate{[state = state()] { return state; }});
    }
    void accountChanged(SyncEvents::AccountChange::Kind kind);
    void runFetch(const SyncScope& scope, const Done& done);
    void runSend(const SyncScope& scope, const Done& done);
    void sendDatabaseChanges(SimCloud::Database& db);
    SimCloud::Database* database();

    struct ZoneToken
    {
        qint64 generation = 0;
        qint64 seq = 0;
    };

    SimCloud::Device& m_device;
    QPointer<SyncBackendDelegate> m_delegate;
    qint64 m_dbToken = 0;
    QMap<QString, ZoneToken> m_zoneTokens;
    PendingChanges m_changes;
    int m_fetches = 0;
    int m_sends = 0;
    int m_savesAttempted = 0;
};
