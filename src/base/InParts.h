#pragma once

#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

// Work over the items [0, count) in parts of `perPart` items, taken by the thread that waits and by up to
// `helpers` threads of `pool` beside it, and finished by wait(). The thread that waits takes the parts not
// begun yet, so it never waits for a part the pool has not begun or for a thread to wake, and a pool thread may
// wait without tying up the pool. The first helper starts the others, so the waiting thread begins at once; they
// go ahead of the tasks already queued on the pool, which are most often work started earlier that nobody waits
// for yet. A helper that starts late finds no part left and does nothing. Each part must touch only its own items;
// `work` is kept until every part is done, and what it reads must not change until then.
class InParts
{
public:
    using Work = std::function<void(qsizetype from, qsizetype to)>;
    static constexpr int kPriority = 1;

    // Begins the parts on `pool`, by default Qt's global pool with as many helpers as it has threads.
    InParts(qsizetype count, qsizetype perPart, Work work, QThreadPool& pool = *QThreadPool::globalInstance(),
            int helpers = std::numeric_limits<int>::max());
    // Takes parts until none is left, then waits for the ones under way.
    void wait();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// Runs `work(from, to)` over [0, count) in parts, on this thread and up to `helpers` threads of `pool` together,
// and returns once every part is done.
template <typename Work>
void inParts(qsizetype count, qsizetype perPart, const Work& work, QThreadPool& pool, int helpers)
{
    if (count <= perPart || helpers <= 0) {
        for (qsizetype from = 0; from < count; from += perPart)
            work(from, std::min(count, from + perPart));
        return;
    }
    InParts(count, perPart, std::cref(work), pool, helpers).wait();
}

// The same on Qt's global pool, with as many helpers as it has threads.
template <typename Work> void inParts(qsizetype count, qsizetype perPart, const Work& work)
{
    inParts(count, perPart, work, *QThreadPool::globalInstance(), std::numeric_limits<int>::max());
}
