#pragma once

#include "capture/FrontmostApplication.h"
#include "platform/linux/FrontWindow.h"
#include "platform/linux/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <optional>

// The application in front on X11: the window manager names the active window in the root window's
// _NET_ACTIVE_WINDOW; that window's WM_CLASS, or else the executable of the process in its _NET_WM_PID,
// names the application, mapped to a application id. Without X11 no application is ever in front.
class FrontmostApplicationX11 final : public FrontmostApplication, private QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit FrontmostApplicationX11(QObject* parent = nullptr);

    QString appId() const override { return m_appId; }
    // The process, title and place on the screen (in root window coordinates) of the active window, read
    // afresh; empty without X11 or an active window.
    FrontWindow window() const;
    // Where the active window lies on the desktop, in X pixels; none without X11 or an active window.
    std::optional<QRect> activeWindowFrame() const;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    xcb_window_t activeWindow() const;
    qint64 processOf(xcb_window_t window) const;
    QRect geometryOf(xcb_window_t window) const;
    QString identifyActiveWindow() const;

    std::optional<X11Connection> m_x;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
    xcb_atom_t m_name = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    QString m_appId;
};
