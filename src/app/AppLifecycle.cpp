/*
 * Runs the plugged-in steps in launch order: pushes are registered after sync starts and only when
 * entitled, and setup is shown before the blocker compiles.
 */
#include "app/AppLifecycle.h"

void AppLifecycle::startUp()
{
    m_steps.updateTaskbarPresence();
    m_steps.touchUpdates();
    m_steps.startSync();
    if (m_steps.syncEntitled())
        m_steps.registerForPushes();
    if (!m_steps.setupDone())
        m_steps.showSetup();
    m_steps.compileBlocker();
}

bool AppLifecycle::reopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows)
        return true;
    // With setup done, the usual handling runs only when there is no library window to bring
    // forward.
    if (m_steps.setupDone())
        return !m_steps.showLibrary();
    m_steps.showSetup();
    return false;
}
