#pragma once

#include "base/Scheduler.h"
#include "support/FakeClock.h"

#include <map>

// A scheduler driven by a FakeClock: nothing runs until the test calls advance(), which moves the clock and
// runs every task that falls due, in time order (ties in the order they were scheduled).
class FakeScheduler final : public Scheduler
{
public:
    explicit FakeScheduler(FakeClock& clock) : m_clock(clock) {}

    Id after(std::chrono::milliseconds delay, Task task) override;
    Id every(std::chrono::milliseconds interval, Task task) override;
    void cancel(Id id) override;

    // Moves the clock forward by `by`, running due tasks at their due times.
    void advance(std::chrono::milliseconds by);
    // Runs tasks due now (delay zero) without moving the clock.
    void runDue() { advance(std::chrono::milliseconds(0)); }
    // Number of tasks waiting.
    int pending() const { return int(m_tasks.size()); }

private:
    struct Entry
    {
        QDateTime due;
        std::chrono::milliseconds interval; // zero for one-shot tasks
        Task task;
    };
    FakeClock& m_clock;
    std::map<Id, Entry> m_tasks;
    Id m_nextId = 1;
};
