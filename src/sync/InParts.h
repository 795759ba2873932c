#pragma once

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// Runs `work(begin, end)` over [0, count) in parts of `perPart` items, on the pool's threads and the calling
// thread together, and returns once every part is done. The calling thread takes parts too, so it never waits
// for a part the pool has not begun, and a pool thread may call this without tying up the pool. Each part must
// touch only its own items; the rest of what `work` reads must not change until this returns.
inline constexpr int kInPartsPriority = 1;

template <typename Work> void inParts(qsizetype count, qsizetype perPart, const Work& work)
{
    const qsizetype parts = (count + perPart - 1) / perPart;
    if (parts <= 1) {
        if (count > 0)
            work(qsizetype(0), count);
        return;
    }
    // A helper that begins after the last part was taken reads only this, never `work`.
    struct Shared
    {
        const Work* work = nullptr;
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
                (*work)(part * perPart, std::min(count, (part + 1) * perPart));
                const std::lock_guard guard(lock);
                if (++finished == parts)
                    allDone.notify_all();
            }
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->work = &work;
    shared->count = count;
    shared->perPart = perPart;
    shared->parts = parts;
    QThreadPool* pool = QThreadPool::globalInstance();
    const qsizetype helpers = std::min<qsizetype>(parts - 1, pool->maxThreadCount());
    // Ahead of the tasks already queued, which are most often work this thread started earlier and does not
    // wait for.
    for (qsizetype i = 0; i < helpers; ++i)
        pool->start([shared] { shared->take(); }, kInPartsPriority);
    shared->take();
    std::unique_lock guard(shared->lock);
    shared->allDone.wait(guard, [&] { return shared->finished == shared->parts; });
}
