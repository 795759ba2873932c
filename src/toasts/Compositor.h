#pragma once

#include <QRect>
#include <QtGlobal>

// Whether a compositing manager draws the desktop. Only then does a window with a clear background show what
// lies behind it and does its opacity take effect; without one, clear pixels show black, so a window that
// draws only part of itself has to be cut to that part. Asked afresh each time, since a compositor may start
// or stop while the application runs.
class Compositor
{
public:
    virtual ~Compositor() = default;
    virtual bool running() const = 0;
    // Lets clicks reach the native window `window` only inside `area` (device pixels of the window; empty:
    // nowhere) through the window system's input shape, which leaves what the window draws whole. False where
    // that cannot be done; a window that must take clicks only over part of itself then cuts itself with a mask.
    virtual bool setInputArea(quintptr window, const QRect& area) const
    {
        Q_UNUSED(window);
        Q_UNUSED(area);
        return false;
    }
};
