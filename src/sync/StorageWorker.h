#pragma once

#include "sync/SyncStorage.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

// The threads that talk to the user's storage, so no network or file work ever runs on the GUI thread.
// Jobs run one after the other, in the order given; each hands its result back to the thread that made the
// worker. The storage is made on the worker thread as soon as it starts and dropped there when the thread ends.
// A few more lanes, each a
// thread with a storage of its own (its own connection), let the files of one send go side by side: jobs on one
// lane run in order, and nothing orders them against another lane's.
//
// abandon() (and the worker's end) lets go of the thread without waiting for it: the job under way finishes on
// its own thread (a request stops at once, a file operation when it returns), and nothing it or any job
// after it answers reaches the home thread any more.
class StorageWorker
{
public:
    using Factory = std::function<std::unique_ptr<SyncStorage>()>;

    // Lanes a job can be given to; lane 0 is the thread run() uses.
    static constexpr int kLanes = 3;

    explicit StorageWorker(Factory factory);
    ~StorageWorker();
    StorageWorker(const StorageWorker&) = delete;
    StorageWorker& operator=(const StorageWorker&) = delete;

    // Runs `job` on the worker thread, then `then` with its result on the home thread. Once the worker is
    // abandoned, neither runs.
    template <typename Result> void run(std::function<Result(SyncStorage&)> job, std::function<void(Result)> then)
    {
        runOnLane<Result>(0, std::move(job), std::move(then));
    }
    // The same on lane `lane` modulo kLanes.
    template <typename Result>
    void runOnLane(int lane, std::function<Result(SyncStorage&)> job, std::function<void(Result)> then)
    {
        post(lane,
             [job = std::move(job), then = std::move(then)](SyncStorage& storage, const Deliver& deliver) mutable {
                 auto result = std::make_shared<Result>(job(storage));
                 deliver([then = std::move(then), result] { then(std::move(*result)); });
             });
    }

    // Runs `step` on the home thread after the answers already handed back, unless the worker is abandoned by then.
    void later(std::function<void()> step);

    // Drops every answer still to come and lets the thread end on its own. Home thread; done once.
    void abandon();
    bool abandoned() const;

private:
    using Deliver = std::function<void(std::function<void()>)>;
    struct Shared;
    class Inside;

    struct Lane
    {
        QThread* thread = nullptr; // deletes itself once it has ended
        Inside* inside = nullptr;  // lives on the lane's thread and goes when it ends
    };

    void post(int lane, std::function<void(SyncStorage&, const Deliver&)> job);
    Lane startLane();

    Factory m_factory;
    std::shared_ptr<Shared> m_shared;
    std::vector<Lane> m_lanes;
};
