/*
 * Keeps the ring's accent apart from the stored one. choose() moves the ring at once and stores
 * the accent later through the scheduler. A shared generation counter lets only the newest click's
 * store write.
 */
#include "settings/AccentPicker.h"

#include "base/Defaults.h"
#include "motion/Motion.h"

namespace {
const QString kKey = QStringLiteral("accent");
const QStringList kNames{QStringLiteral("acid"), QStringLiteral("pebble"), QStringLiteral("ultramarine"),
                         QStringLiteral("plum"), QStringLiteral("pink"),   QStringLiteral("clay"),
                         QStringLiteral("sage"), QStringLiteral("ink")};
} // namespace

AccentPicker::AccentPicker(Defaults& defaults, const Motion& motion, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_motion(motion), m_scheduler(scheduler)
{
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        // Once a click has set m_ring the ring follows clicks only, so later changes of the stored
        // value emit nothing.
        if (key == kKey && !m_ring)
            emit ringChanged();
    });
}

QString AccentPicker::ring() const
{
    if (m_ring)
        return *m_ring;
    const QString stored = m_defaults.stringValue(kKey).value_or(QString());
    return kNames.contains(stored) ? stored : kNames.first();
}

void AccentPicker::choose(const QString& accent)
{
    const bool moved = ring() != accent;
    m_ring = accent;
    if (moved)
        emit ringChanged();
    const quint64 generation = ++*m_generation;
    // The lambda captures the counter's shared pointer, not this. With clicks on plum then ink
    // within 320 ms, the first store sees newest 2 against its own 1 and writes nothing.
    auto store = [&defaults = m_defaults, generation, newest = m_generation, accent] {
        if (*newest == generation)
            defaults.setValue(kKey, accent);
    };
    if (m_motion.reduced())
        store();
    else
        m_scheduler.after(kDelay, store);
}
