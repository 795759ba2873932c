#pragma once

#include "capture/OnboardingGate.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class Defaults;
class SoundPlayer;
class Toast;

// The first-run setup: whether it is finished (kept in "onboarded", so it survives restarts), whether the
// next press of the capture shortcut is a test press, and whether one arrived. Owns the setup window: makes it
// on first show, keeps it when it is closed (so a reopen finds the step the user left), and drops it when
// setup finishes, handing the user over to the library window. Main thread only.
class Onboarding final : public OnboardingGate
{
    Q_OBJECT
public:
    static constexpr auto kDoneKey = "onboarded";

    struct Services
    {
        Defaults& defaults;
        Toast& toast;
        SoundPlayer* sounds = nullptr; // none: the test press is silent
        // Registers or releases the shortcut by the capture rule; asked after every assignment of the
        // listening flag, also one that changes nothing.
        std::function<void()> syncShortcut = {};
        // Makes the setup window; none or a null window while there is no library to set up.
        std::function<QWidget*()> makeWindow = {};
        // Gives the application a taskbar entry, at once; and chooses its presence again, later.
        std::function<void()> setRegular = {};
        std::function<void()> updateTaskbarPresence = {};
        // Brings an existing library window forward (false when there is none); opens one.
        std::function<bool()> showLibrary = {};
        std::function<void()> openLibrary = {};
    };

    explicit Onboarding(Services services, QObject* parent = nullptr);
    ~Onboarding() override;

    bool done() const { return m_done; }
    // Writes "onboarded" at every assignment, even of the value it holds.
    void setDone(bool done);

    bool listeningForShortcut() const override { return m_listening; }
    // Every assignment syncs the shortcut; only a change is announced.
    void setListeningForShortcut(bool listening);

    bool shortcutTried() const { return m_tried; }
    void setShortcutTried(bool tried);

    // A test press: marks the shortcut tried, plays the pluck sound and shows "Your shortcut works", whatever
    // "showBubble" says. Nothing is read or saved.
    void shortcutPressed() override;

    // Fronts the setup window, making it when there is none.
    void show();
    // Ends setup: done, no longer listening, the window closed and dropped, then the library in front.
    void finish();
    // Fronts the library window, or opens it.
    void openLibrary();

    QWidget* window() const { return m_window; }

signals:
    void doneChanged();
    void shortcutTriedChanged();

private:
    Services m_services;
    bool m_done;
    bool m_listening = false;
    bool m_tried = false;
    QPointer<QWidget> m_window;
};
