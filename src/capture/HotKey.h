#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// The system-wide capture shortcut. There is at most one registered combination at a time; while one is,
// the rest of the desktop does not receive it, and pressing it runs the action on the main thread. Key
// codes and modifier masks are the stored forms of the shortcut (the stored key code and the stored
// modifier mask); each platform maps them to its own keys.
class HotKey
{
public:
    enum class Outcome
    {
        Registered,
        // Another application holds the combination, or the key has no equivalent on this desktop.
        Failed,
        // This session offers no global shortcuts at all (for example a Wayland or headless session).
        Unavailable,
    };
    using Action = std::function<void()>;

    virtual ~HotKey() = default;
    // What a press does; replaces the previous action.
    virtual void setAction(Action action) = 0;
    // Unregisters the current combination, if any, and registers this one; after anything but Registered no
    // combination is held.
    virtual Outcome registerKey(quint32 keyCode, quint32 modifiers) = 0;
    // Releases the registered combination, if any.
    virtual void unregisterKey() = 0;
    virtual bool isRegistered() const = 0;
    // Why this session offers no global shortcuts, as one line for the user; meant after Unavailable.
    virtual QString unavailableAdvice() const { return QStringLiteral("This desktop offers no global shortcuts"); }

    // Where the desktop decides the combination (a desktop portal), the stored one is only asked for and the
    // desktop holds what it assigned for the whole session; releasing then only stops presses from acting.
    virtual bool desktopAssigns() const { return false; }
    // The keys the desktop assigned, in its own words ("Ctrl", "Shift", "D"); empty while it assigned none.
    virtual QStringList assignedKeys() const { return {}; }
    // Whether the desktop has a dialog of its own for changing the combination, and opening it.
    virtual bool canConfigure() const { return false; }
    virtual void configure() {}
    // Called on the main thread whenever the desktop assigns another combination or takes it away.
    virtual void setAssignmentHandler(std::function<void()> handler) { (void)handler; }

    // Where the session offers no global shortcuts but the desktop runs a command on keys the user binds in
    // its own settings: whether Brambin can bind `command` there for the user (nothing binds it yet), and
    // binding it to the combination last registered. False when the desktop's settings were not changed.
    virtual bool canBindCommand(const QString& command) const
    {
        (void)command;
        return false;
    }
    virtual bool bindCommand(const QString& command)
    {
        (void)command;
        return false;
    }
    // The keys the desktop's own settings run `command` on, in this desktop's names ("Ctrl", "D"); empty while
    // nothing binds it there.
    virtual QStringList commandKeys(const QString& command) const
    {
        (void)command;
        return {};
    }
};
