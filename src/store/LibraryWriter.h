#pragma once

#include "store/LibraryFiles.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The one writer of the library's files. It is handed the ids of the list in order with the links that changed
// (or, when it may lack some link's bytes, the whole list: shared, not copied, though the store's next edit
// then copies it while the writer still holds it) and encodes what changed.
//
// With a thread of its own, hand() returns at once: a write under way finishes, and everything handed
// meanwhile is written together by the next one, so a burst of changes costs one or two writes. A write then
// appends the changed links to the journal (see LibraryJournal), which is durable in a fraction of the time
// a whole library takes; links.json is replaced in the background, once the journal has grown, after a quiet
// second, and on finish() and destruction, taking every unchanged link's bytes from links.json as it stands.
// A change the journal cannot describe (links reordered, an id repeated) replaces links.json at once.
//
// Without a thread, hand() replaces links.json before it returns, and a journal found on opening is folded
// into links.json by the first write or by finish().
class LibraryWriter
{
public:
    // One state of the library to write.
    struct Job
    {
        quint64 sequence = 0;   // increases with each hand-over
        QList<SavedLink> links; // the whole list, unless `byIds`
        // Ids whose bytes in the file no longer hold (changed, new, or replaced from elsewhere); every record of
        // such an id is encoded again.
        QSet<QUuid> changed;
        std::optional<Tombstones> tombstones; // written only when given
        // Instead of the whole list: the ids of the list in order and the links of `changed` by id.
        bool byIds = false;
        QList<QUuid> ids;
        QHash<QUuid, SavedLink> values;
    };
    struct Result
    {
        quint64 sequence = 0; // the last hand-over this write holds
        bool linksWritten = false;
        bool tombstonesWritten = true; // also when there was nothing to write
        QString error;                 // the first reason a file could not be written
        // Nothing was written: a job by ids lacked the bytes of a link, so the next must hand the whole list.
        bool wantsList = false;
    };
    // Told of every write's outcome: on the writer's thread when it has one, else in hand().
    using Done = std::function<void(const Result&)>;
    // Told, on the writer's thread, when links.json could not be replaced by the journal's fold (why), and
    // when a later replace succeeded (nothing). Changes the journal took are on disk meanwhile, but links.json
    // lags behind them.
    using Stale = std::function<void(const std::optional<QString>& error)>;

    // `pieces`: where each id's bytes stand in links.json as read by `files` (only those that are exactly what the
    // writer writes); `journaled`: the bytes of the links whose state the journal holds instead; `order`: the ids
    // of the list as the two hold it.
    LibraryWriter(LibraryFiles files, QHash<QUuid, LibraryFiles::Piece> pieces, QHash<QUuid, QByteArray> journaled,
                  const QList<QUuid>& order, Done done);
    // Writes whatever is still waiting, folds the journal into links.json and removes it, then stops.
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    // Before startThread().
    void onStale(Stale stale) { m_stale = std::move(stale); }
    // The journal takes no more records past this many bytes while links.json cannot be replaced: a write then
    // replaces links.json or fails, so the journal cannot grow without bound. Before startThread().
    void setJournalLimit(qint64 bytes) { m_journalLimit = bytes; }
    // From now on writes run on the writer's own thread.
    void startThread();
    void hand(Job job);
    // Returns once everything handed so far is written (or has failed) and links.json holds what the journal
    // did; false when it could not be made to (links.json changed from elsewhere, or its write failed).
    bool finish();

    // The journal is folded into links.json once it holds this many bytes or records.
    static constexpr qint64 kFoldBytes = 4 << 20;
    static constexpr qsizetype kFoldRecords = 256;
    // Or once no change has come for this long; while folds fail, the next is tried kFoldRetry after the last.
    static constexpr std::chrono::milliseconds kQuiet{1000};
    static constexpr std::chrono::milliseconds kFoldRetry = 30 * kQuiet;
    static constexpr qint64 kJournalLimit = 16 * kFoldBytes;

private:
    // How a new order of ids follows from m_order: links taken out, then `front` new links before the others
    // and `back` after them.
    struct Shape
    {
        qsizetype front = 0;
        qsizetype back = 0;
        QList<QUuid> removed;
    };
    std::optional<Shape> shapeOf(const QList<QUuid>& next) const;

    Result write(Job& job);
    void writeTombstones(const Job& job, Result& result);
    // Appends the job's changes to the journal, when the journal can hold them: true when it took the job,
    // whatever the outcome (in `result`).
    bool journal(Job& job, Result& result);
    // Begins a journal on links.json as it stands unless one is open; false when none can take records.
    bool readyJournal();
    // Replaces links.json with the job's list, then begins a fresh journal (without a thread: removes it).
    Result replace(Job& job);
    // Replaces links.json with what it and the journal hold; false when that failed.
    bool fold();
    void run();
    // `later` takes over what `earlier` was to write: the changes of both and the newest deletion records.
    static void merge(Job& later, Job earlier);

    LibraryFiles m_files;
    QHash<QUuid, LibraryFiles::Piece> m_pieces; // of links.json as it stands (first record of each id)
    QHash<QUuid, QByteArray> m_journaled;       // the links whose state the journal holds, encoded
    QList<QUuid> m_order;                       // the ids of the list as links.json and the journal hold it
    QSet<QUuid> m_known;                        // the same ids; fewer than m_order when an id repeats
    bool m_allBytes = false;                    // every id of m_order has journaled bytes or a piece
    bool m_foldFailed = false;                  // the last fold failed (logged once until one succeeds)
    bool m_stalePending = false;                // a fold failed for want of the disk, and m_stale was told
    qint64 m_journalLimit = kJournalLimit;
    std::chrono::steady_clock::time_point m_foldTried; // the last fold's start
    Stale m_stale;
    QSet<QUuid> m_unwritten; // changes a failed write left out of the file
    Done m_done;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_foldWanted = false; // finish() waits for a fold
    bool m_threaded = false;
    std::thread m_thread;
};
