/*
 * Runs the launch steps in a fixed order, and on a reopen without visible windows shows setup or
 * the library.
 */
#include "app/AppDelegate.h"

void AppDelegate::didFinishLaunching()
{
    m_steps.updateDockPresence();
    m_steps.touchUpdates();
    m_steps.startSync();
    if (m_steps.syncEntitled())
        m_steps.registerForPushes();
    if (!m_steps.setupDone())
        m_steps.showSetup();
    m_steps.compileBlocker();
}

bool AppDelegate::shouldHandleReopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows)
        return true;
    // The usual handling still runs when showLibrary answers false.
    if (m_steps.setupDone())
        return !m_steps.showLibrary();
    m_steps.showSetup();
    return false;
}
