#pragma once

#include "sync/SyncStorage.h"

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

// The one thread that talks to the user's storage, so no network or file work ever runs on the GUI thread.
// Jobs run one after the other, in the order given; each hands its result back to the thread that made the
// worker. The storage is made on the worker thread at the first job and dropped there when the worker goes.
class StorageWorker
{
public:
    using Factory = std::function<std::unique_ptr<SyncStorage>()>;

    explicit StorageWorker(Factory factory);
    ~StorageWorker();
    StorageWorker(const StorageWorker&) = delete;
    StorageWorker& operator=(const StorageWorker&) = delete;

    // Runs `job` on the worker thread, then `then` with its result on the home thread. When the worker goes
    // first, jobs not yet run are dropped.
    template <typename Result> void run(std::function<Result(SyncStorage&)> job, std::function<void(Result)> then)
    {
        post([this, job = std::move(job), then = std::move(then)](SyncStorage& storage) mutable {
            auto result = std::make_shared<Result>(job(storage));
            deliver([then = std::move(then), result] { then(std::move(*result)); });
        });
    }

private:
    void post(std::function<void(SyncStorage&)> job);
    void deliver(std::function<void()> step);

    Factory m_factory;
    std::unique_ptr<SyncStorage> m_storage; // touched on the worker thread only
    QThread m_thread;
    QObject* m_inside;               // lives on the worker thread
    std::unique_ptr<QObject> m_home; // lives on the home thread; results arrive through it
};
