/*
 * Chooses how the application shows on the desktop from the stored presence setting and whether a
 * titled window is open, and reports each choice through policyApplied. An unset setting counts as
 * kMenuBar.
 */
#include "app/Presence.h"

#include "base/Defaults.h"
#include "base/Scheduler.h"

#include <QPointer>

Presence::Presence(const Defaults& defaults, Scheduler& scheduler, std::function<bool()> titledWindowShown,
                   QObject* parent)
    : QObject(parent), m_defaults(defaults), m_scheduler(scheduler), m_titledWindowShown(std::move(titledWindowShown))
{}

Presence::Policy Presence::policyFor(const std::optional<QString>& presence, bool titledWindowShown)
{
    const QString stored = presence.value_or(QLatin1String(kMenuBar));
    // For example, an unset setting with no titled window gives Accessory, and a titled window
    // always forces Regular.
    return !titledWindowShown && stored == QLatin1String(kMenuBar) ? Policy::Accessory : Policy::Regular;
}

bool Presence::showsTrayItem(const std::optional<QString>& presence)
{
    // An unset setting compares unequal to kDock, so the tray item shows.
    return presence != QLatin1String(kDock);
}

bool Presence::libraryAtLaunch(const std::optional<QString>& presence, bool setupDone)
{
    return presence.value_or(QLatin1String(kMenuBar)) != QLatin1String(kMenuBar) && setupDone;
}

std::optional<QString> Presence::presence() const
{
    return m_defaults.stringValue(QLatin1String(kKey));
}

void Presence::updateTaskbarPresence()
{
    QPointer<Presence> self(this);
    // The zero delay reads the window state once the scheduler runs it, and the QPointer skips the
    // work if Presence is gone by then.
    m_scheduler.after(std::chrono::milliseconds(0), [self] {
        if (self)
            self->apply(policyFor(self->presence(), self->m_titledWindowShown()));
    });
}

void Presence::setRegular()
{
    apply(Policy::Regular);
}

void Presence::apply(Policy policy)
{
    m_policy = policy;
    emit policyApplied(policy);
}
