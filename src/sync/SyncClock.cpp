#include "sync/SyncClock.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/IsoDate.h"
#include "base/Scheduler.h"
#include "sync/SyncedSettings.h"

SyncClock::SyncClock(Defaults& defaults, const Clock& clock, Scheduler& scheduler)
    : m_defaults(defaults), m_clock(clock), m_scheduler(scheduler)
{}

void SyncClock::touch()
{
    if (m_paused)
        return;
    set(IsoDate::wholeSeconds(m_clock.now()));
    // Queue after the current work (a whole folder edit, say) has finished; the record is built when the
    // engine asks for it, so it carries the settings of that moment.
    m_scheduler.after(std::chrono::milliseconds(0), [queue = m_queue] {
        if (queue)
            queue();
    });
}

std::optional<QDateTime> SyncClock::settingsChangedAt() const
{
    const QVariant value = m_defaults.value(QLatin1String(kKey));
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return value.toDateTime();
}

QDateTime SyncClock::changedAtOrDistantPast() const
{
    return settingsChangedAt().value_or(SyncedSettings::distantPast());
}

void SyncClock::set(const QDateTime& time)
{
    if (IsoDate::isStorable(time))
        m_defaults.setValue(QLatin1String(kKey), time);
}
