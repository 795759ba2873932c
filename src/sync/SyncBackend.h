#pragma once

#include "sync/SyncRecord.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

// The platform's cloud sync engine on the user's private database, as the sync driver uses it: it keeps its
// own state (change tokens and pending changes) and hands it out as a serialisation to save between
// launches; it fetches and sends when asked, delivering its events to the delegate before the call
// completes; when it sends, it asks the delegate for batches built from its pending changes.

// A failure of the cloud service (domain kCloudDomain, with its numeric code) or of anything else.
struct SyncError
{
    static inline const QString kCloudDomain = QStringLiteral("CloudError");

    // The cloud service's codes this application handles.
    enum Code : int
    {
        PartialFailure = 2,
        NetworkUnavailable = 3,
        NetworkFailure = 4,
        ServiceUnavailable = 6,
        RequestRateLimited = 7,
        NotAuthenticated = 9,
        UnknownItem = 11,
        ServerRecordChanged = 14,
        ChangeTokenExpired = 21,
        ZoneBusy = 23,
        QuotaExceeded = 25,
        ZoneNotFound = 26,
        LimitExceeded = 27,
    };

    QString domain = kCloudDomain;
    int code = 0;
    QString description; // the localised one-line description
    // The storage's own words for what went wrong ("Can't reach cloud.example.com."), shown instead of the text
    // for the code when present.
    QString reason;
    // With ServerRecordChanged: the server's current copy of the record.
    std::optional<SyncRecord> serverRecord;

    static SyncError cloud(int code, QString description = {});
    bool isCloud() const { return domain == kCloudDomain; }
    // A failure the engine retries by itself: the change stays pending in its state.
    bool isRetriedByEngine() const;
    // Domain, code and description, for the log.
    QString fullDescription() const;
};

struct PendingRecordZoneChange
{
    enum class Kind
    {
        Save,
        Delete
    };
    Kind kind = Kind::Save;
    SyncRecordId id;

    static PendingRecordZoneChange save(SyncRecordId id) { return {Kind::Save, std::move(id)}; }
    static PendingRecordZoneChange remove(SyncRecordId id) { return {Kind::Delete, std::move(id)}; }
    friend bool operator==(const PendingRecordZoneChange&, const PendingRecordZoneChange&) = default;
};

struct PendingDatabaseChange
{
    enum class Kind
    {
        SaveZone,
        DeleteZone
    };
    Kind kind = Kind::SaveZone;
    QString zone;

    friend bool operator==(const PendingDatabaseChange&, const PendingDatabaseChange&) = default;
};

// Which zones an operation covers; no list means every zone.
struct SyncScope
{
    std::optional<QStringList> zones;
    bool contains(const QString& zone) const { return !zones || zones->contains(zone); }
};

// What the engine reports, one struct per kind of event.
namespace SyncEvents {

// The backend's state to keep between launches changed. `state` builds it as it stands when called (nothing
// once the backend is gone): the engine calls it when it writes, so many changes in a row build it once.
// A backend that can write the same state as compact JSON straight gives `json` too (empty once it is
// gone), which the engine then writes instead; and `jsonLater`, which takes the state as it stands and gives
// what writes that JSON on any thread (nothing once the backend is gone).
struct StateUpdate
{
    std::function<std::optional<QJsonObject>()> state;
    std::function<QByteArray()> json = {};
    std::function<std::function<QByteArray()>()> jsonLater = {};
};
struct AccountChange
{
    enum class Kind
    {
        SignIn,
        SignOut,
        SwitchAccounts
    };
    Kind kind;
};
struct ZoneDeletion
{
    enum class Reason
    {
        Deleted,
        Purged,
        EncryptedDataReset
    };
    QString zone;
    Reason reason = Reason::Deleted;
};
struct FetchedDatabaseChanges
{
    QStringList modifiedZones;
    QList<ZoneDeletion> deletions;
};
struct RecordDeletion
{
    SyncRecordId id;
    QString type;
};
struct FetchedRecordZoneChanges
{
    QList<SyncRecord> modifications;
    QList<RecordDeletion> deletions;
};
struct SentDatabaseChanges
{
    QStringList savedZones;
    QStringList deletedZones;
};
struct FailedRecordSave
{
    SyncRecord record;
    SyncError error;
};
struct FailedRecordDelete
{
    SyncRecordId id;
    SyncError error;
};
struct SentRecordZoneChanges
{
    // Each saved record's identity and change tag; a backend may have let go of its fields once they were sent.
    QList<SyncRecord> savedRecords;
    QList<FailedRecordSave> failedRecordSaves;
    QList<SyncRecordId> deletedRecordIds;
    QList<FailedRecordDelete> failedRecordDeletes;
};
struct WillFetchChanges
{};
struct DidFetchChanges
{};
struct WillSendChanges
{};
struct DidSendChanges
{};

} // namespace SyncEvents

using SyncEvent = std::variant<SyncEvents::StateUpdate, SyncEvents::AccountChange, SyncEvents::FetchedDatabaseChanges,
                               SyncEvents::FetchedRecordZoneChanges, SyncEvents::SentDatabaseChanges,
                               SyncEvents::SentRecordZoneChanges, SyncEvents::WillFetchChanges,
                               SyncEvents::DidFetchChanges, SyncEvents::WillSendChanges, SyncEvents::DidSendChanges>;

// One batch of record changes to send.
struct SyncBatch
{
    // The platform's batches stop at this many records, or before the records' sizes add up to more than
    // kMaxBytes; the rest go in the next batch. A record bigger than that on its own still goes, alone.
    static constexpr int kMaxRecords = 400;
    static constexpr qsizetype kMaxBytes = 1'000'000;

    QList<SyncRecord> recordsToSave;
    QList<SyncRecordId> recordIdsToDelete;
    // What the records to save weigh together (each SyncRecord::size()), as make() counted them.
    qsizetype saveBytes = 0;

    using RecordProvider = std::function<std::optional<SyncRecord>(const SyncRecordId&)>;
    // The standard batch: the changes in their order, each save's record built by `provider` (a save it
    // answers nothing for is left out), within kMaxRecords and kMaxBytes. Nothing when the batch would be empty.
    static std::optional<SyncBatch> make(const QList<PendingRecordZoneChange>& changes, const RecordProvider& provider);
};

class SyncBackend;

// Receives the engine's events and builds what it sends. A QObject so an engine never calls a delegate
// that is gone.
class SyncBackendDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void handleEvent(const SyncEvent& event, SyncBackend& backend) = 0;
    virtual std::optional<SyncBatch> nextRecordZoneChangeBatch(const SyncScope& scope, SyncBackend& backend) = 0;
};

class SyncBackend
{
public:
    // Gets nothing on success, else the failure of the whole operation.
    using Done = std::function<void(std::optional<SyncError>)>;

    virtual ~SyncBackend() = default;

    // Adding a change that is already pending does nothing; a save replaces a pending delete of the same
    // record and the other way round.
    virtual void addPendingDatabaseChanges(const QList<PendingDatabaseChange>& changes) = 0;
    virtual void addPendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) = 0;
    virtual void removePendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) = 0;
    virtual QList<PendingRecordZoneChange> pendingRecordZoneChanges() const = 0;
    virtual QList<PendingDatabaseChange> pendingDatabaseChanges() const = 0;

    // Fetches every change since the saved tokens, or sends the pending changes. Events reach the delegate
    // before `done` runs. `done` may run before the call returns, or later.
    virtual void fetchChanges(const SyncScope& scope, Done done) = 0;
    virtual void sendChanges(const SyncScope& scope, Done done) = 0;

    // Whether the backend can look for others' changes with one small request, often enough to be watched.
    virtual bool canWatch() const { return false; }
    // That look: `done` gets why the server could not be asked, or whether it may hold changes not fetched yet
    // (false only when it surely holds none).
    using Looked = std::function<void(std::optional<SyncError>, bool changed)>;
    virtual void lookForChanges(Looked done) { done(std::nullopt, true); }
};
