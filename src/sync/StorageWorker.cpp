#include "sync/StorageWorker.h"

#include <QThread>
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

// The worker thread's side: the storage, made at the first job and dropped with this object when the thread
// ends, on that thread.
class StorageWorker::Inside : public QObject
{
public:
    Inside(Factory factory, std::shared_ptr<Shared> shared) : m_factory(std::move(factory)), m_shared(std::move(shared))
    {}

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
            if (!m_storage)
                m_storage = m_factory();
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

StorageWorker::StorageWorker(Factory factory)
    : m_shared(std::make_shared<Shared>()), m_thread(new QThread), m_inside(new Inside(std::move(factory), m_shared))
{
    m_thread->setObjectName(QStringLiteral("sync storage"));
    m_inside->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_inside, &QObject::deleteLater);
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

StorageWorker::~StorageWorker()
{
    abandon();
}

void StorageWorker::abandon()
{
    if (m_shared->abandoned.exchange(true))
        return;
    // Ends the thread's event loop and any a request waits in, so the job under way returns soon.
    m_thread->quit();
}

bool StorageWorker::abandoned() const
{
    return m_shared->abandoned;
}

void StorageWorker::post(std::function<void(SyncStorage&, const Deliver&)> job)
{
    // Once abandoned, the thread may have ended and taken the inside object with it.
    if (m_shared->abandoned)
        return;
    QMetaObject::invokeMethod(m_inside,
                              [inside = m_inside, job = std::move(job)]() mutable { inside->run(std::move(job)); });
}
