/*
 * Finds the front window from the accessibility source, else from X11, keeps it for window(), and
 * identifies its process.
 */
#include "platform/linux/FrontmostApplicationAtspi.h"

FrontmostApplicationAtspi::FrontmostApplicationAtspi(Sources sources, QObject* parent)
    : FrontmostApplication(parent), m_sources(std::move(sources))
{}

QString FrontmostApplicationAtspi::appId() const
{
    m_window = m_sources.accessible ? m_sources.accessible() : FrontWindow{};
    // X11 is consulted only when the accessibility source yields no process id; a window with a
    // process that identify cannot name stays as found.
    if (m_window.pid <= 0 && m_sources.x11)
        m_window = m_sources.x11();
    return m_window.pid > 0 && m_sources.identify ? m_sources.identify(m_window.pid) : QString();
}
