#pragma once

#include "capture/HotKey.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <utility>

// A hot key that registers whatever it is given unless told to refuse or to be unavailable; a test presses
// it with press().
class FakeHotKey final : public HotKey
{
public:
    using Combination = std::pair<quint32, quint32>; // key code, modifiers

    void setAction(Action action) override { m_action = std::move(action); }
    Outcome registerKey(quint32 keyCode, quint32 modifiers) override
    {
        m_registered.reset();
        ++registrations;
        requests.append({keyCode, modifiers});
        if (!available)
            return Outcome::Unavailable;
        if (refuse || refused.contains({keyCode, modifiers}))
            return Outcome::Failed;
        m_registered = Combination{keyCode, modifiers};
        return Outcome::Registered;
    }
    void unregisterKey() override { m_registered.reset(); }
    bool isRegistered() const override { return m_registered.has_value(); }
    bool desktopAssigns() const override { return byDesktop; }
    QStringList assignedKeys() const override { return m_assigned; }
    bool canConfigure() const override { return configurable; }
    void configure() override { ++configured; }
    void setAssignmentHandler(std::function<void()> handler) override { m_assignmentHandler = std::move(handler); }
    bool canBindCommand(const QString& command) const override
    {
        return commandBindable && !boundCommands.contains(command);
    }
    bool bindCommand(const QString& command) override
    {
        if (!canBindCommand(command) || bindFails)
            return false;
        boundCommands.append(command);
        return true;
    }

    QStringList commandKeys(const QString& command) const override
    {
        return boundCommands.contains(command) ? commandBinding : QStringList();
    }

    // As a desktop portal does: the desktop assigns these keys and says so.
    void assign(const QStringList& keys)
    {
        m_assigned = keys;
        if (m_assignmentHandler)
            m_assignmentHandler();
    }

    const std::optional<Combination>& registered() const { return m_registered; }
    // Runs the action as a press of the registered combination would.
    void press()
    {
        if (m_registered && m_action)
            m_action();
    }

    // Every registration fails, as when another application holds whatever is asked for.
    bool refuse = false;
    // Only these combinations fail.
    QList<Combination> refused;
    // False: the session has no global shortcuts.
    bool available = true;
    int registrations = 0;
    // Every combination asked for, in order.
    QList<Combination> requests;
    // True: the desktop decides the combination, as through a desktop portal.
    bool byDesktop = false;
    bool configurable = false;
    int configured = 0;
    // True: the desktop binds commands to keys in its own settings, which Brambin may change (GNOME).
    bool commandBindable = false;
    bool bindFails = false;
    // The keys a bound command runs on.
    QStringList commandBinding{QStringLiteral("Ctrl"), QStringLiteral("D")};
    QStringList boundCommands;

private:
    Action m_action;
    std::function<void()> m_assignmentHandler;
    QStringList m_assigned;
    std::optional<Combination> m_registered;
};
