#include "sync/InParts.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

// A helper that begins after the last part was taken reads only the counters, never the work.
struct InParts::Shared
{
    Work work;
    qsizetype count = 0;
    qsizetype perPart = 0;
    qsizetype parts = 0;
    std::atomic<qsizetype> next{0};
    qsizetype finished = 0; // under the lock
    std::mutex lock;
    std::condition_variable allDone;

    void take()
    {
        for (qsizetype part; (part = next++) < parts;) {
            work(part * perPart, std::min(count, (part + 1) * perPart));
            const std::lock_guard guard(lock);
            if (++finished == parts)
                allDone.notify_all();
        }
    }
};

InParts::InParts(qsizetype count, qsizetype perPart, Work work) : m_shared(std::make_shared<Shared>())
{
    m_shared->work = std::move(work);
    m_shared->count = count;
    m_shared->perPart = perPart;
    m_shared->parts = (count + perPart - 1) / perPart;
    QThreadPool* pool = QThreadPool::globalInstance();
    // The thread that waits takes a part too, but one that waits later may find them all done.
    const qsizetype helpers = std::min<qsizetype>(m_shared->parts, pool->maxThreadCount());
    for (qsizetype i = 0; i < helpers; ++i)
        pool->start([shared = m_shared] { shared->take(); }, kPriority);
}

void InParts::wait()
{
    m_shared->take();
    std::unique_lock guard(m_shared->lock);
    m_shared->allDone.wait(guard, [this] { return m_shared->finished == m_shared->parts; });
}
