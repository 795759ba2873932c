#pragma once

#include "base/Scheduler.h"
#include "sync/SyncBackend.h"
#include "sync/SyncLinkIndex.h"
#include "sync/SyncMeta.h"
#include "sync/SyncedSettings.h"

#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUuid>
#include <atomic>
#include <memory>
#include <optional>

class AppActivity;
class Clock;
class Defaults;
class LaterBytes;
class LinkStore;
class SyncContainer;
class SyncStatus;
struct SavedLink;

// The one driver of sync. While "iCloudSync" is on it runs the platform's sync engine on the private
// database: it restores and keeps the engine's state in sync-engine.json, checks (fetch, then send) at
// start, every 60 seconds, when the application becomes active, on wake and on request, queues local changes,
// hands received records to the store's merge rules, repairs failed saves and keeps SyncStatus current.
// Main thread only.
class SyncEngine final : public SyncBackendDelegate
{
    Q_OBJECT
public:
    struct Services
    {
        Defaults& defaults;
        const Clock& clock;
        Scheduler& scheduler;
        SyncStatus& status;
        QString metaPath;                   // sync-engine.json, beside the library
        SyncContainer* container = nullptr; // nothing: this build cannot reach a cloud container
        AppActivity* activity = nullptr;    // activation and wake, when the platform reports them
        // The state file is written on a thread of its own (the application's choice), one write after the
        // other; otherwise each is written before it returns. Either way a new start reads the last one.
        bool writeInBackground = false;
    };

    static constexpr auto kSettingKey = "iCloudSync";
    static inline const QString kSignInProblem =
        QStringLiteral("Sign in to your cloud account in your desktop's settings to sync.");
    // A check that started less than this long ago is taken to be still running.
    static constexpr qint64 kCheckGraceSeconds = 45;
    static constexpr std::chrono::seconds kCheckInterval{60};
    // A local change goes out this long after it, with whatever else changed meanwhile.
    static constexpr std::chrono::seconds kSendDelay{2};
    // Where the backend can look for others' changes cheaply, it looks this often after a change, less often
    // the longer nothing changes, and far less while the server cannot be reached; the 60-second check stays.
    static constexpr std::chrono::milliseconds kWatchFastest{2000};
    static constexpr std::chrono::milliseconds kWatchSlowest{10'000};
    static constexpr std::chrono::milliseconds kWatchFailingSlowest{120'000};

    explicit SyncEngine(const Services& services, QObject* parent = nullptr);
    ~SyncEngine() override;

    // The store whose links and settings are synced, followed for its local changes; held weakly: events that
    // arrive when it is gone are ignored, and nothing is queued or built.
    void setStore(LinkStore* store);

    // Whether this build can reach its cloud container at all.
    bool entitled() const { return m_services.container != nullptr; }
    static QString notEntitledProblem();
    // The one-line problem text of an error.
    static QString describe(const SyncError& error);

    void start();
    void stop();
    // Syncs through `container` from now on (none: there is nowhere to sync to); a running engine starts again
    // on it. The container must outlive its use here.
    void setContainer(SyncContainer* container);
    // One sync check, unless one that started less than 45 seconds ago is still running.
    void fetchNow();

    bool running() const { return m_engine != nullptr; }
    const SyncMeta& meta() const { return m_meta; }
    QString zone() const;

    // Queue every link and the settings record; local changes (ignored while not running); the settings record.
    void queueEverything();
    void noteLocalChanges(const QList<QUuid>& saved, const QList<QUuid>& deleted);
    void noteSettingsChanged();

    // The outgoing record for `id`, built now from the store; nothing when the store or the link is gone.
    std::optional<SyncRecord> record(const SyncRecordId& id) const;

    void handleEvent(const SyncEvent& event, SyncBackend& backend) override;
    std::optional<SyncBatch> nextRecordZoneChangeBatch(const SyncScope& scope, SyncBackend& backend) override;

private:
    void handle(const SyncEvents::StateUpdate& event);
    void handle(const SyncEvents::AccountChange& event);
    void handle(const SyncEvents::FetchedDatabaseChanges& event);
    void handle(const SyncEvents::FetchedRecordZoneChanges& event);
    void handle(const SyncEvents::SentRecordZoneChanges& event);
    void handleFailedSave(const SyncEvents::FailedRecordSave& failure);
    template <typename Event> void handle(const Event&) {}

    void handleFailedDelete(const SyncEvents::FailedRecordDelete& failure);
    // Saves still waiting of links whose newest version on the server is what they would send leave the
    // pending list: a first sync cut short, or a return to a place synced before, sends only what is missing.
    void dropSentAlready(const QList<SyncRecord>& received, const QList<QUuid>& newerHere);
    void finishCheck(const QDateTime& startedAt, quint64 problemSerial, const std::optional<SyncError>& error);
    void setProblem(const std::optional<QString>& problem);
    // Refused saves and deletions go again, each as a pending change of the engine.
    void requeueRefused();
    // A fresh local change of these records replaces what was refused for them.
    void forgetRefused(const QList<QUuid>& ids);
    std::optional<QString> refusedProblem() const;
    // The link a record is named after: the first with that canonical id text, found through an index.
    const SavedLink* linkNamed(const QString& name) const;
    // Its position in the store's list, or -1.
    qsizetype linkPosition(const QString& name) const;
    static SyncRecord restoredRecord(const SyncRecordId& id, const SyncArchive& archive);
    static SyncRecord linkRecord(const SyncRecordId& id, const SavedLink& link, const SyncArchive& archive);
    // The links' records of the pending saves from `from` on, as many as a batch takes, being built on the
    // pool's threads from the store's list as it stood; nothing when there are too few to be worth it.
    struct Ahead;
    std::shared_ptr<Ahead> startBuilding(const QList<PendingRecordZoneChange>& pending, qsizetype from) const;
    // The records built ahead for the front of `pending`: those started after the last batch when they still
    // hold, else built now, on the pool's threads and this one together.
    QList<SyncRecord> buildAhead(const QList<PendingRecordZoneChange>& pending);
    // Starts building the batches after those started already, from `from` on, up to kBatchesAhead.
    void buildFurther(const QList<PendingRecordZoneChange>& pending, qsizetype from);
    bool skipsOversized(const QString& name, const SavedLink& link) const;
    bool skipsOversized(const SyncedSettings& settings) const;
    void checkAccount();
    // A check in a few seconds, for local changes; one running already is followed by another.
    void sendSoon();
    bool checkRunning() const;
    // The next look for others' changes, after the watch's interval as it stands.
    void watch();
    void look();
    void readMeta();
    // The state taken at the last write in the background, made JSON and held in the meta again.
    void heldState();
    void writeMeta();
    // Writes the state now, or, while a check, a fetch or a send runs, once it ends: a first run moves the
    // library in many batches, and writing the whole state after each would grow with the square of the
    // library. A check writes it once, at its end, whether it ends well or not.
    void saveMeta();
    // Ends the fetch or send under way and writes the state it held back, if any.
    void flushMeta();
    // Ends the check under way and writes the state it held back, if any.
    void endCheck();
    void archive(const SyncRecord& record);
    // The record's version is the one archived since launch: it was sent from here or merged already.
    bool holds(const SyncRecord& record) const;
    void forgetSystemFields(const QString& name);
    void queueSave(const QString& name);
    void applySettings(const SyncedSettings& settings);
    SyncRecordId recordId(const QString& name) const;

    Services m_services;
    QPointer<LinkStore> m_store;
    std::shared_ptr<SyncBackend> m_engine;
    SyncMeta m_meta;
    // The backend's newest state, built when the state is written.
    std::function<std::optional<QJsonObject>()> m_newState;
    std::function<QByteArray()> m_newStateJson;
    std::function<std::function<QByteArray()>()> m_newStateLater;
    // The backend's state taken at the last write in the background, as the JSON its writer makes once.
    std::shared_ptr<LaterBytes> m_stateLater;
    // The writes in the background, one at a time in order; a write still waiting when a newer one comes is
    // skipped. Its end waits for the write under way.
    std::unique_ptr<QThreadPool> m_metaWriter;
    std::shared_ptr<std::atomic<quint64>> m_metaSerial = std::make_shared<std::atomic<quint64>>(0);
    bool m_busy = false;
    bool m_metaDirty = false;
    bool m_inCheck = false;
    // A first run wrote its state at its start; the send waits for that write to be on disk.
    bool m_stateBeforeSend = false;
    std::optional<Scheduler::Id> m_timer;
    std::optional<Scheduler::Id> m_soon;
    std::optional<Scheduler::Id> m_watch;
    std::chrono::milliseconds m_watchInterval = kWatchFastest;
    bool m_checkAgain = false;
    bool m_lastCheckFailed = false;
    quint64 m_problemSerial = 0; // bumped on every problem this engine sets
    // Whether a successful check clears the problem; a "Sign in" problem stays until an account is back.
    bool m_problemClearsOnSuccess = true;
    // Link id to its position in the store's list, shared with the merge; made again after the list changed.
    mutable SyncLinkIndex m_linkIndex;
    // The records of the next batches, in the list's order, started after the last one was made.
    static constexpr qsizetype kBatchesAhead = 8;
    QList<std::shared_ptr<Ahead>> m_ahead;
};
