/*
 * Keeps pending tasks in a map keyed by increasing id, each with its due time on the shared
 * FakeClock. after() and every() only record tasks, and advance() is the one place where tasks run
 * and the clock moves.
 */
#include "support/FakeScheduler.h"

Scheduler::Id FakeScheduler::after(std::chrono::milliseconds delay, Task task)
{
    const Id id = m_nextId++;
    m_tasks.emplace(id, Entry{m_clock.now().addMSecs(delay.count()), std::chrono::milliseconds(0), std::move(task)});
    return id;
}

Scheduler::Id FakeScheduler::every(std::chrono::milliseconds interval, Task task)
{
    const Id id = m_nextId++;
    m_tasks.emplace(id, Entry{m_clock.now().addMSecs(interval.count()), interval, std::move(task)});
    return id;
}

void FakeScheduler::cancel(Id id)
{
    m_tasks.erase(id);
}

void FakeScheduler::advance(std::chrono::milliseconds by)
{
    const QDateTime end = m_clock.now().addMSecs(by.count());
    for (;;) {
        // The earliest due task; ids break ties so tasks scheduled first run first.
        auto next = m_tasks.end();
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if (it->second.due <= end && (next == m_tasks.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_tasks.end())
            break;
        // Overdue tasks run without moving the clock back.
        if (next->second.due > m_clock.now())
            m_clock.set(next->second.due);
        // The task is copied, and its entry rescheduled or erased, before it runs, so it can
        // cancel itself or add tasks; every(100ms) under advance(250ms) runs at +100 and +200.
        Task task = next->second.task;
        if (next->second.interval.count() > 0)
            next->second.due = next->second.due.addMSecs(next->second.interval.count());
        else
            m_tasks.erase(next);
        task(); // may schedule or cancel tasks, including itself
    }
    m_clock.set(end);
}
