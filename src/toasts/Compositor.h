#pragma once

// Whether a compositing manager draws the desktop. Only then does a window with a clear background show what
// lies behind it and does its opacity take effect; without one, clear pixels show black, so a window that
// draws only part of itself has to be cut to that part. Asked afresh each time, since a compositor may start
// or stop while the application runs.
class Compositor
{
public:
    virtual ~Compositor() = default;
    virtual bool running() const = 0;
};
