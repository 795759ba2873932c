#pragma once

#include "store/SettingsClock.h"

#include <QDateTime>
#include <functional>
#include <optional>

class Clock;
class Defaults;
class Scheduler;

// The settings clock: the time the synced folder settings last changed here (or were last taken from
// another machine), kept in the defaults under "settingsChangedAt" so it survives restarts and lets local
// settings compete with received ones by their true change time even after sync was off.
class SyncClock final : public SettingsClock
{
public:
    static constexpr auto kKey = "settingsChangedAt";

    SyncClock(Defaults& defaults, const Clock& clock, Scheduler& scheduler);

    // Stamps now (whole seconds, so an echo of our own record never looks newer) and, in a task of its own
    // after the current work, queues the settings record. While paused it does nothing at all.
    void touch() override;

    // The stored time; nothing when the key is absent or holds something other than a date.
    std::optional<QDateTime> settingsChangedAt() const override;
    // The stored time, or the distant past when there is none.
    QDateTime changedAtOrDistantPast() const;
    void set(const QDateTime& time) override;

    // True only while received settings are being applied, so their setters' touches stay silent.
    bool paused() const { return m_paused; }
    void setPaused(bool paused) override { m_paused = paused; }

    // Queues the settings record for sending; the sync engine plugs itself in here.
    void setQueue(std::function<void()> queueSettings) { m_queue = std::move(queueSettings); }

private:
    Defaults& m_defaults;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    std::function<void()> m_queue;
    bool m_paused = false;
};
