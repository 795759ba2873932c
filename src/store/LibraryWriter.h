#pragma once

#include "store/LibraryFiles.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The one writer of the library's files. It is handed the ids of the list in order with the links that changed
// (or, when it may lack some link's bytes, the whole list: shared, not copied, though the store's next edit
// then copies it while the writer still holds it), encodes what changed, takes every other link's bytes from
// links.json as it stands and replaces the files atomically and durably.
//
// With a thread of its own, hand() returns at once: a write under way finishes, and everything handed
// meanwhile is written together by the next one, so a burst of changes costs one or two writes. Without one,
// hand() writes before it returns.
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

    // `pieces`: where each id's bytes stand in links.json as read by `files` (only those that are exactly what the
    // writer writes).
    LibraryWriter(LibraryFiles files, QHash<QUuid, LibraryFiles::Piece> pieces, Done done);
    // Writes whatever is still waiting, then stops.
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    // From now on writes run on the writer's own thread.
    void startThread();
    void hand(Job job);
    // Returns once everything handed so far is written (or has failed).
    void finish();

private:
    Result write(Job& job);
    void run();
    // `later` takes over what `earlier` was to write: the changes of both and the newest deletion records.
    static void merge(Job& later, Job earlier);

    LibraryFiles m_files;
    QHash<QUuid, LibraryFiles::Piece> m_pieces; // of links.json as it stands (first record of each id)
    QSet<QUuid> m_unwritten;                    // changes a failed write left out of the file
    Done m_done;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};
