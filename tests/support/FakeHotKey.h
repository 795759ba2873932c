#pragma once

#include "capture/HotKey.h"

#include <optional>
#include <utility>

// A hot key that registers whatever it is given unless told to refuse; a test presses it with press().
class FakeHotKey final : public HotKey
{
public:
    using Combination = std::pair<quint32, quint32>; // key code, modifiers

    void setAction(Action action) override { m_action = std::move(action); }
    bool registerKey(quint32 keyCode, quint32 modifiers) override
    {
        m_registered.reset();
        ++registrations;
        if (refuse)
            return false;
        m_registered = Combination{keyCode, modifiers};
        return true;
    }
    void unregisterKey() override { m_registered.reset(); }
    bool isRegistered() const override { return m_registered.has_value(); }

    const std::optional<Combination>& registered() const { return m_registered; }
    // Runs the action as a press of the registered combination would.
    void press()
    {
        if (m_registered && m_action)
            m_action();
    }

    bool refuse = false;
    int registrations = 0;

private:
    Action m_action;
    std::optional<Combination> m_registered;
};
