#pragma once

#include "capture/FrontmostApplication.h"
#include "platform/linux/FrontWindow.h"

#include <functional>

// The application in front where the desktop does not name the active window to other applications
// (Wayland): the window whose accessibility frame carries the active state tells it, asked afresh at each
// question, and otherwise the X server's active window (XWayland's windows). Nothing is announced, because
// nothing announces a change; the desktop then holds the shortcut whatever is in front.
class FrontmostApplicationAtspi final : public FrontmostApplication
{
    Q_OBJECT
public:
    struct Sources
    {
        // The window marked active on the accessibility bus; empty when none is.
        std::function<FrontWindow()> accessible;
        // The X server's active window; empty without one.
        std::function<FrontWindow()> x11;
        // The bundle identifier of a process.
        std::function<QString(qint64 pid)> identify;
    };

    explicit FrontmostApplicationAtspi(Sources sources, QObject* parent = nullptr);

    // Looks again, and names the application whose window is in front.
    QString appId() const override;
    // The window found by the last appId(), so a read at the same press asks no second time.
    FrontWindow window() const { return m_window; }

private:
    Sources m_sources;
    mutable FrontWindow m_window;
};
