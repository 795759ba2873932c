#pragma once

#include "capture/OnboardingGate.h"

// A setup state a test switches by hand; counts the shortcut presses reported to it.
class FakeOnboardingGate final : public OnboardingGate
{
    Q_OBJECT
public:
    bool listeningForShortcut() const override { return m_listening; }
    void shortcutPressed() override { ++presses; }

    void setListening(bool listening)
    {
        if (listening == m_listening)
            return;
        m_listening = listening;
        emit listeningForShortcutChanged();
    }

    int presses = 0;

private:
    bool m_listening = false;
};
