#pragma once

#include "sync/SyncStorage.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

// The one thread that talks to the user's storage, so no network or file work ever runs on the GUI thread.
// Jobs run one after the other, in the order given; each hands its result back to the thread that made the
// worker. The storage is made on the worker thread at the first job and dropped there when the thread ends.
//
// abandon() (and the worker's end) lets go of the thread without waiting for it: the job under way finishes on
// its own thread (a request stops at once, a file operation when it returns), and nothing it or any job
// after it answers reaches the home thread any more.
class StorageWorker
{
public:
    using Factory = std::function<std::unique_ptr<SyncStorage>()>;

    explicit StorageWorker(Factory factory);
    ~StorageWorker();
    StorageWorker(const StorageWorker&) = delete;
    StorageWorker& operator=(const StorageWorker&) = delete;

    // Runs `job` on the worker thread, then `then` with its result on the home thread. Once the worker is
    // abandoned, neither runs.
    template <typename Result> void run(std::function<Result(SyncStorage&)> job, std::function<void(Result)> then)
    {
        post([job = std::move(job), then = std::move(then)](SyncStorage& storage, const Deliver& deliver) mutable {
            auto result = std::make_shared<Result>(job(storage));
            deliver([then = std::move(then), result] { then(std::move(*result)); });
        });
    }

    // Drops every answer still to come and lets the thread end on its own. Home thread; done once.
    void abandon();
    bool abandoned() const;

private:
    using Deliver = std::function<void(std::function<void()>)>;
    struct Shared;
    class Inside;

    void post(std::function<void(SyncStorage&, const Deliver&)> job);

    std::shared_ptr<Shared> m_shared;
    QThread* m_thread; // deletes itself once it has ended
    Inside* m_inside;  // lives on the worker thread and goes when it ends
};
