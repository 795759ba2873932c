#pragma once

#include "sync/PendingChanges.h"
#include "sync/SyncBackend.h"
#include "sync/SyncSegment.h"
#include "sync/SyncStorage.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <memory>

class StorageWorker;

// The sync engine on a folder of the user's own storage (a WebDAV collection or a folder a sync tool copies).
// Every send writes one new file of record versions under a name no other computer uses, and never changes a
// file, so two computers can never overwrite each other. A fetch lists the folder and reads only files it has
// not read yet; of all versions of a record the one with the greatest stamp is the record, the same on every
// computer. A received version that beats one sent from here reaches the delegate like any received change, so
// the merge rules decide, and what is newer here goes out again. Copies a sync tool made of a file it could not
// place are read like any file, written again under this computer's name and removed. Once the folder holds
// many files, their newest versions are written into one and the files read are removed.
// Main thread; the storage is reached only through the worker.
class StorageBackend final : public SyncBackend, public std::enable_shared_from_this<StorageBackend>
{
public:
    // Files at which a fetch folds the folder into one.
    static constexpr int kCompactAt = 64;
    // A send takes about this much in one round and waits for its files' answers before it takes more.
    static constexpr qsizetype kSegmentBytes = 8 * 1024 * 1024;
    // A round's records go in files of about this size, each sent while the next is built; a first sync of a
    // big library writes several.
    static constexpr qsizetype kFileBytes = 1024 * 1024;

    StorageBackend(std::shared_ptr<StorageWorker> worker, QString location, const std::optional<QJsonObject>& state,
                   SyncBackendDelegate* delegate);

    void addPendingDatabaseChanges(const QList<PendingDatabaseChange>& changes) override;
    void addPendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) override;
    void removePendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) override;
    QList<PendingRecordZoneChange> pendingRecordZoneChanges() const override { return m_pending.records(); }
    QList<PendingDatabaseChange> pendingDatabaseChanges() const override { return m_pending.database(); }
    void fetchChanges(const SyncScope& scope, Done done) override;
    void sendChanges(const SyncScope& scope, Done done) override;
    bool canWatch() const override { return true; }
    // The folder's tag alone where the storage gives one, else its listing: either way one request.
    void lookForChanges(Looked done) override;

    QJsonObject state() const;
    // The same state as compact JSON, byte for byte what QJsonDocument writes of state().
    QByteArray stateJson() const;
    // The error the engine sees for a storage failure; its reason is the line the user reads.
    static SyncError error(const StorageError& failure);

    struct Stamp
    {
        qint64 clock = 0;
        QString tag;
        bool deleted = false;
    };
    // The state as it stands, held apart from the backend (its tables are shared until either side changes),
    // so that its JSON can be written on another thread.
    struct StateCopy
    {
        QString location;
        QString writer;
        qint64 nextFile = 1;
        qint64 clock = 0;
        bool folderSeen = false;
        QHash<QString, QString> seen;
        QHash<QString, Stamp> records;
        PendingChanges pending;

        QByteArray json() const;
    };
    StateCopy stateCopy() const;
    struct ReadFile
    {
        StorageFile file;
        QList<SegmentEntry> entries;
        bool conflicted = false;
    };
    // A file written, or why not; its number is the last one taken.
    struct WriteResult
    {
        std::optional<StorageError> error;
        QString name;
        QString tag;
        qint64 number = 0;
    };
    struct FetchResult
    {
        std::optional<StorageError> failure;
        bool folderExists = false;
        QString version;
        QList<StorageFile> listed;
        QList<ReadFile> read;
    };
    // A fetch's listing, and the files in it to read: those not read yet, and sync tools' copies.
    struct Listed
    {
        FetchResult result;
        QList<std::pair<StorageFile, bool>> toRead; // the file, and whether it is a sync tool's copy
    };

private:
    void emitEvent(const SyncEvent& event);
    void emitState();
    // Reads the files the listing named, then ends the fetch.
    void readFiles(const SyncScope& scope, Listed listed, const Done& done);
    void finishFetch(const SyncScope& scope, FetchResult result, const Done& done);
    // Writes the versions found in sync tools' copies under this computer's name, removes the copies, and
    // folds a crowded folder; then ends the fetch.
    void tidy(QList<ReadFile> copies, int segments, const Done& done);
    void endFetch(const Done& done);
    struct SendFile;
    struct SendRound;
    void sendRound(const SyncScope& scope, const Done& done);
    // Builds and sends the round's files, one at a time between the answers that come in.
    void buildFiles(const SyncScope& scope, const Done& done, const std::shared_ptr<SendRound>& round);
    void postFile(const SyncScope& scope, const Done& done, const std::shared_ptr<SendRound>& round);
    // Takes in one file's answer: what it carried is sent, or waits again if it failed.
    void takeAnswer(SendRound& round, SendFile& file, const WriteResult& result);
    // Once every file of the round is answered: the next round, or the send's end.
    void endRound(const SyncScope& scope, SendRound& round, const Done& done);
    QString newTag() const;
    QStringList zonesToSave() const;

    std::shared_ptr<StorageWorker> m_worker;
    QString m_location;
    QPointer<SyncBackendDelegate> m_delegate;
    QString m_writer;
    qint64 m_nextFile = 1;
    qint64 m_clock = 0;
    bool m_folderSeen = false;
    // The last listing found no folder.
    bool m_folderMissing = false;
    // The last fetch listed the folder, or made it, and no write has failed since.
    bool m_folderFound = false;
    bool m_announceSignIn = false;
    // The folder's tag at the last fetch's listing, when the storage gives one.
    QString m_folderVersion;
    // File name to the tag of the version read; record name to the stamp of its newest version known here.
    QHash<QString, QString> m_seen;
    QHash<QString, Stamp> m_records;
    PendingChanges m_pending;
};
