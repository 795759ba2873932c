#include "base/InParts.h"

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
    bool partsLeft() const { return next.load() < parts; }
};

InParts::InParts(qsizetype count, qsizetype perPart, Work work, QThreadPool& pool, int helpers)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->work = std::move(work);
    m_shared->count = count;
    m_shared->perPart = perPart;
    m_shared->parts = (count + perPart - 1) / perPart;
    // A part each at most: work begun ahead may be waited for only much later.
    const qsizetype wanted = std::min<qsizetype>({qsizetype(helpers), m_shared->parts, pool.maxThreadCount()});
    if (wanted <= 0)
        return;
    pool.start(
        [shared = m_shared, wanted, &pool] {
            for (qsizetype more = 1; more < wanted && shared->partsLeft(); ++more)
                pool.start([shared] { shared->take(); }, kPriority);
            shared->take();
        },
        kPriority);
}

void InParts::wait()
{
    m_shared->take();
    std::unique_lock guard(m_shared->lock);
    m_shared->allDone.wait(guard, [this] { return m_shared->finished == m_shared->parts; });
}
