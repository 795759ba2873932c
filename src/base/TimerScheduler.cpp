/*
 * Gives each task its own QTimer child under a rising id kept in a map; a single-shot timer
 * removes its own entry just before its task runs, so the map holds only tasks still due or
 * repeating.
 */
#include "base/TimerScheduler.h"

#include <QTimer>

TimerScheduler::TimerScheduler(QObject* parent) : QObject(parent) {}

TimerScheduler::~TimerScheduler()
{
    for (auto& [id, timer] : m_timers)
        delete timer;
}

Scheduler::Id TimerScheduler::after(std::chrono::milliseconds delay, Task task)
{
    return start(delay, std::move(task), false);
}

Scheduler::Id TimerScheduler::every(std::chrono::milliseconds interval, Task task)
{
    return start(interval, std::move(task), true);
}

void TimerScheduler::cancel(Id id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // Deleted later, because cancel also runs inside this timer's own timeout handler.
    it->second->deleteLater();
    m_timers.erase(it);
}

Scheduler::Id TimerScheduler::start(std::chrono::milliseconds delay, Task task, bool repeat)
{
    // Ids start at 1 and are never reused.
    const Id id = m_nextId++;
    auto* timer = new QTimer(this);
    // Long waits (the six-hour purge) must not drift to a coarse timer's slack.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(delay);
    connect(timer, &QTimer::timeout, this, [this, id, repeat, task = std::move(task)] {
        if (!repeat)
            cancel(id);
        task();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}
