#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>

// Runs work later on the main thread. Injected wherever the application waits (the purge loop, warm-ups,
// retries), so that tests advance a fake clock instead of sleeping.
class Scheduler
{
public:
    using Task = std::function<void()>;
    using Id = quint64;

    virtual ~Scheduler() = default;
    // Runs `task` once after `delay`. The returned id cancels it.
    virtual Id after(std::chrono::milliseconds delay, Task task) = 0;
    // Runs `task` every `interval`, the first time one interval from now.
    virtual Id every(std::chrono::milliseconds interval, Task task) = 0;
    // Cancelling an id that already ran, or was never handed out, does nothing.
    virtual void cancel(Id id) = 0;
};
