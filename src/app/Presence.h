#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Defaults;
class Scheduler;

// Whether the application shows in the taskbar ("dock") or only in the tray ("menubar"), or both, as the
// "appPresence" setting says. On this desktop the taskbar entry comes and goes with the windows by itself, so
// the policy chosen here is the application's own record of it: what it would ask of a desktop that lets an
// application hide from the taskbar while a window is open. Main thread only.
class Presence : public QObject
{
    Q_OBJECT
public:
    enum class Policy
    {
        Accessory, // tray only: no taskbar entry
        Regular,   // a taskbar entry
    };

    static constexpr auto kKey = "appPresence";
    static constexpr auto kMenuBar = "menubar";
    static constexpr auto kDock = "dock";

    // `titledWindowShown` answers whether a visible, titled window at the normal level is on screen (the
    // library, setup or feedback window; never the popover or the toast panel).
    Presence(const Defaults& defaults, Scheduler& scheduler, std::function<bool()> titledWindowShown,
             QObject* parent = nullptr);

    // The policy for a stored presence (absent counts as "menubar"): tray only when exactly "menubar" and no
    // titled window is shown, a taskbar entry otherwise.
    static Policy policyFor(const std::optional<QString>& presence, bool titledWindowShown);
    // The tray item shows unless the presence is exactly "dock": "both", "menubar", absent and any other text
    // all keep it.
    static bool showsTrayItem(const std::optional<QString>& presence);
    // Whether the library window opens at launch: not for "menubar" (or absent), else once setup is done.
    static bool libraryAtLaunch(const std::optional<QString>& presence, bool setupDone);

    std::optional<QString> presence() const;

    // Chooses the policy on a later turn of the main loop, so that it sees the windows after the event that
    // asked has finished; each call decides afresh from the state when it runs, so the last one wins.
    void updateTaskbarPresence();
    // The library window was brought forward: a taskbar entry, at once.
    void setRegular();

    Policy policy() const { return m_policy; }

signals:
    // A policy was set, also when it was already in force.
    void policyApplied(Presence::Policy policy);

private:
    void apply(Policy policy);

    const Defaults& m_defaults;
    Scheduler& m_scheduler;
    std::function<bool()> m_titledWindowShown;
    Policy m_policy = Policy::Accessory;
};
