#pragma once

#include "store/LibraryFiles.h"
#include "store/LibraryPieces.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The one writer of the library's files. It is handed the links that changed with the ids put at the front and the
// back of the list since the last hand-over (or, when it may lack some link's bytes or links went, the whole list:
// shared, not copied, though the store's next edit then copies it while the writer still holds it) and encodes
// what changed. The order of the ids is held here only: a hundred thousand ids need not be held twice.
//
// With a thread of its own, hand() returns at once: a write under way finishes, and everything handed
// meanwhile is written together by the next one, so a burst of changes costs one or two writes. A write then
// appends the changed links to the journal (see LibraryJournal), which is durable in a fraction of the time
// a whole library takes; links.json is replaced in the background, once the journal has grown, after a quiet
// second, and on finish() and destruction, taking every unchanged link's bytes from links.json as it stands.
// A change the journal cannot describe (links reordered, an id repeated) replaces links.json at once.
//
// The journal's fold runs on a thread of its own, from the list as it stood, while writes go on into the
// journal: a library of a million links takes seconds to write, which no save should wait for. Its file is synced
// in slices, none begun while an append is under way (see AppendTurns), so that an append's sync carries no more of
// it than a slice. The writer's thread then only names the new file in the journal and renames it into place,
// writing saves handed meanwhile between the two; the journal is compacted at the next quiet moment.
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
        // With `byIds`, instead of `ids`: only the ids put at the list's front (in order) and at its back since the
        // list of the last hand-over. When that hand-over was not written, nothing is, and the whole list is wanted.
        bool added = false;
        QList<QUuid> front;
        QList<QUuid> back;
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
    // of the list as the two hold it, which the writer keeps from then on.
    LibraryWriter(LibraryFiles files, LibraryPieces pieces, QHash<QUuid, QByteArray> journaled, QList<QUuid> order,
                  Done done);
    // Writes whatever is still waiting, folds the journal into links.json and removes it, then stops.
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    // Before startThread().
    void onStale(Stale stale) { m_stale = std::move(stale); }
    // The steps of a fold off the writer's thread, each told once done: each slice of the new file synced and the
    // whole file written aside (both on the fold's own thread), the journal naming it, the file renamed into
    // links.json's place, the journal compacted.
    enum class FoldStep
    {
        SliceSynced,
        WrittenAside,
        Rebased,
        Installed,
        Compacted,
    };
    // Told of each step of each fold, for a look at the files in between. Before startThread().
    void onFoldStep(std::function<void(FoldStep)> told) { m_foldStep = std::move(told); }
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
    std::optional<Shape> shapeOf(const QList<QUuid>& next);
    // The shape of a job that names only the ids it adds at the front and back; nothing when one is known already.
    std::optional<Shape> shapeOfAdded(const Job& job) const;
    // The ids of the job's list in order.
    QList<QUuid> idsOf(const Job& job);
    // The order as links.json and the journal hold it: the ids held beside m_order, then m_order's.
    qsizetype orderSize() const;
    // Whether `next` holds that order from `from` on.
    bool orderIsAt(const QList<QUuid>& next, qsizetype from) const;
    // Takes the held ids into m_order; while a fold still reads it, into a copy of this thread's own.
    void settleOrder();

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
    // What a failed fold leaves: the next is tried later, and the store is told links.json lags.
    void foldFailed(const Result& result);
    // A fold off the writer's thread: begun from the list as it stands, finished once its file is written.
    struct Fold;
    void beginFold();
    // Waits for the fold's thread; the fold is no longer under way.
    std::unique_ptr<Fold> joinFold();
    // Puts the fold's file in links.json's place, or tells why it failed.
    void finishFold();
    // Writes the job handed meanwhile, if any, and tells its outcome.
    void writeWaiting();
    // Compacts the journal on the file the last fold put in place, if that is still to do.
    void compactJournal();
    // Forgets the fold and removes its file.
    void dropFold();
    // Lets go of what a finished fold held on a thread of its own, so that no save waits for it: the old
    // links.json's mapping and handle (closing the last handle of a replaced file frees its blocks, a quarter of
    // a second for a million links) and the pieces of the old file.
    void dispose(std::unique_ptr<Fold> done);
    // Writes the file of `fold` aside from what it was handed, telling `synced` after each slice.
    static void writeFold(Fold& fold, const std::function<void()>& synced);
    void run();
    // `later` takes over what `earlier` was to write: the changes of both and the newest deletion records.
    static void merge(Job& later, Job earlier);

    LibraryFiles m_files;
    LibraryPieces m_pieces;               // of links.json as it stands (first record of each id)
    QHash<QUuid, QByteArray> m_journaled; // the links whose state the journal holds, encoded
    QList<QUuid> m_order; // the ids of the list as links.json and the journal hold it, but for those held:
    // while a fold reads m_order (lent), the ids new since wait here, before and after it
    QList<QUuid> m_heldFront;
    QList<QUuid> m_heldBack;
    bool m_orderLent = false;
    // The ids of the order are those journaled or with a piece, but for the ids in m_gone: taken out (or never in
    // the order) while their pieces stay, as a fold under way shares the pieces. No set of the ids of their own.
    bool known(const QUuid& id) const;
    // Works out m_repeats and m_gone for the order `ids`, once the pieces and journaled bytes are its own.
    void settleKnown(const QList<QUuid>& ids);
    QSet<QUuid> m_gone;
    bool m_repeats = false;      // an id stands twice in the order
    bool m_allBytes = false;     // every id of m_order has journaled bytes or a piece
    bool m_foldFailed = false;   // the last fold failed (logged once until one succeeds)
    bool m_stalePending = false; // a fold failed for want of the disk, and m_stale was told
    qint64 m_journalLimit = kJournalLimit;
    std::chrono::steady_clock::time_point m_foldTried; // the last fold's start
    Stale m_stale;
    std::function<void(FoldStep)> m_foldStep;
    QSet<QUuid> m_unwritten; // changes a failed write left out of the file
    // The last job handed was not written: the order here is not the one a job naming only the ids it adds follows.
    bool m_orderBehind = false;
    Done m_done;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_foldWanted = false; // finish() waits for a fold
    bool m_threaded = false;
    std::thread m_thread;

    std::unique_ptr<Fold> m_fold; // under way, on m_folder
    std::thread m_folder;
    std::thread m_disposer;     // letting go of the last fold's leftovers
    bool m_folded = false;      // m_folder is done (under m_mutex)
    quint64 m_replaces = 0;     // links.json replaced by this thread; a fold begun before is of no use
    QSet<QUuid> m_journaledNow; // ids the journal took since m_fold began, whose bytes stay journaled
    bool m_foldEnding = false;  // finishFold() is under way, writing saves between its steps
    // The fold's file in place, the journal still to compact on it; meanwhile the records and bytes the journal
    // held then, which that file holds too.
    std::optional<LibraryJournal::Rebase> m_compactDue;
    std::unique_ptr<Fold> m_leftovers; // of the last fold, let go of with the compaction
    qsizetype m_foldedRecords = 0;
    qint64 m_foldedBytes = 0;
};
