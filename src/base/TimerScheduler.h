#pragma once

#include "base/Scheduler.h"

#include <QObject>
#include <map>

class QTimer;

// The application's scheduler: one QTimer per task, on the thread that made the scheduler.
class TimerScheduler final : public QObject, public Scheduler
{
    Q_OBJECT
public:
    explicit TimerScheduler(QObject* parent = nullptr);
    ~TimerScheduler() override;

    Id after(std::chrono::milliseconds delay, Task task) override;
    Id every(std::chrono::milliseconds interval, Task task) override;
    void cancel(Id id) override;

private:
    Id start(std::chrono::milliseconds delay, Task task, bool repeat);

    std::map<Id, QTimer*> m_timers;
    Id m_nextId = 1;
};
