#pragma once

#include <functional>

// The application's launch sequence and its answer to being opened again while it runs. Each step is a
// function the application plugs in, so the order is written down once, here, and tests record it.
class AppLifecycle
{
public:
    struct Steps
    {
        // Schedules the choice of taskbar presence; it acts on a later turn of the main loop.
        std::function<void()> updateTaskbarPresence;
        // Makes the update owner, which starts looking for updates.
        std::function<void()> touchUpdates;
        std::function<void()> startSync;
        // Whether this build may receive pushes from the cloud container, and the registration for them.
        std::function<bool()> syncEntitled;
        std::function<void()> registerForPushes;
        std::function<bool()> setupDone;
        std::function<void()> showSetup;
        // Starts compiling the viewer's blocker rules; the launch does not wait for it.
        std::function<void()> compileBlocker;
        // Brings an existing library window forward; false when there is none yet.
        std::function<bool()> showLibrary;
    };

    explicit AppLifecycle(Steps steps) : m_steps(std::move(steps)) {}

    // The launch sequence, in its order.
    void startUp();
    // The application was opened again. Answers whether the desktop's usual handling should still run: with
    // windows visible, bringing them forward; without, opening the library window.
    bool reopen(bool hasVisibleWindows);

private:
    Steps m_steps;
};
