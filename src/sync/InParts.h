#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

// Work over the items [0, count) in parts of `perPart` items, begun on the pool's threads at once and finished
// by wait(): the thread that waits takes the parts not begun yet, so it never waits for a part the pool has not
// begun, and a pool thread may wait without tying up the pool. The pool runs these parts ahead of the tasks
// already queued, which are most often work started earlier that nobody waits for yet. Each part must touch only
// its own items; `work` is kept until every part is done, and what it reads must not change until then.
class InParts
{
public:
    using Work = std::function<void(qsizetype from, qsizetype to)>;
    static constexpr int kPriority = 1;

    InParts(qsizetype count, qsizetype perPart, Work work);
    // Takes parts until none is left, then waits for the ones under way.
    void wait();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// Runs `work(from, to)` over [0, count) in parts, on the pool's threads and this one together, and returns once
// every part is done.
template <typename Work> void inParts(qsizetype count, qsizetype perPart, const Work& work)
{
    if (count <= perPart) {
        if (count > 0)
            work(qsizetype(0), count);
        return;
    }
    InParts(count, perPart, std::cref(work)).wait();
}
