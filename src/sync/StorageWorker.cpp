#include "sync/StorageWorker.h"

#include <QThread>
#include <cstdlib>
#include <deque>

// What the worker thread and the home thread both hold: whether the home thread still wants answers, and the
// object on the home thread that answers are posted to. It goes with the last of the worker and its thread.
struct StorageWorker::Shared
{
    std::atomic<bool> abandoned{false};
    QObject* home;

    Shared() : home(new QObject) {}
    ~Shared()
    {
        // Answers still posted to it go with it, on the home thread, without running.
        home->deleteLater();
    }
};

// A lane thread's side: the storage, made when the thread starts and dropped with this object when the thread
// ends, on that thread.
class StorageWorker::Inside : public QObject
{
public:
    Inside(Factory factory, std::shared_ptr<Shared> shared) : m_factory(std::move(factory)), m_shared(std::move(shared))
    {}

    void makeStorage()
    {
        if (!m_storage && !m_shared->abandoned)
            m_storage = m_factory();
    }

    void run(std::function<void(SyncStorage&, const Deliver&)> job)
    {
        // A request waits for its answer in an event loop of its own, which would start the next job posted
        // meanwhile inside the one under way: that one waits here and runs after, so jobs never overlap.
        m_waiting.push_back(std::move(job));
        if (m_running)
            return;
        m_running = true;
        while (!m_waiting.empty() && !m_shared->abandoned) {
            const auto next = std::move(m_waiting.front());
            m_waiting.pop_front();
            makeStorage();
            next(*m_storage, [shared = m_shared](std::function<void()> step) {
                QMetaObject::invokeMethod(shared->home, [shared, step = std::move(step)] {
                    if (!shared->abandoned)
                        step();
                });
            });
        }
        m_running = false;
    }

private:
    Factory m_factory;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<SyncStorage> m_storage;
    std::deque<std::function<void(SyncStorage&, const Deliver&)>> m_waiting;
    bool m_running = false;
};

StorageWorker::StorageWorker(Factory factory) : m_factory(std::move(factory)), m_shared(std::make_shared<Shared>())
{
    m_lanes.reserve(kLanes);
    for (int i = 0; i < kLanes; ++i)
        m_lanes.push_back(startLane());
}

StorageWorker::Lane StorageWorker::startLane()
{
    Lane lane{new QThread, new Inside(m_factory, m_shared)};
    lane.thread->setObjectName(QStringLiteral("sync storage"));
    lane.inside->moveToThread(lane.thread);
    QObject::connect(lane.thread, &QThread::finished, lane.inside, &QObject::deleteLater);
    QObject::connect(lane.thread, &QThread::finished, lane.thread, &QObject::deleteLater);
    QObject::connect(lane.thread, &QThread::started, lane.inside, [inside = lane.inside] { inside->makeStorage(); });
    lane.thread->start();
    return lane;
}

StorageWorker::~StorageWorker()
{
    abandon();
}

void StorageWorker::abandon()
{
    if (m_shared->abandoned.exchange(true))
        return;
    // Ends the threads' event loops and any a request waits in, so the jobs under way return soon.
    for (const Lane& lane : m_lanes) {
        if (lane.thread)
            lane.thread->quit();
    }
}

bool StorageWorker::abandoned() const
{
    return m_shared->abandoned;
}

void StorageWorker::later(std::function<void()> step)
{
    QMetaObject::invokeMethod(
        m_shared->home,
        [shared = m_shared, step = std::move(step)] {
            if (!shared->abandoned)
                step();
        },
        Qt::QueuedConnection);
}

void StorageWorker::post(int lane, std::function<void(SyncStorage&, const Deliver&)> job)
{
    // Once abandoned, the threads may have ended and taken the inside objects with them.
    if (m_shared->abandoned)
        return;
    const Lane& to = m_lanes[std::size_t(std::abs(lane) % kLanes)];
    QMetaObject::invokeMethod(to.inside,
                              [inside = to.inside, job = std::move(job)]() mutable { inside->run(std::move(job)); });
}
