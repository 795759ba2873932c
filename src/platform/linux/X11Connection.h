#pragma once

#include <QByteArray>
#include <optional>
#include <xcb/xcb.h>

// The X server connection Qt itself uses, when the application runs on X11. Global shortcuts and the
// active window exist only there; on Wayland or offscreen there is none.
struct X11Connection
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;

    // Qt's connection and the root window of its default screen; nothing when not on X11.
    static std::optional<X11Connection> ofApplication();

    // The atom with this name, interned on first use.
    xcb_atom_t atom(const char* name) const;
    // A property of a window as raw bytes; empty when it is absent or cannot be read.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;
    // Adds `mask` to the events this client receives for `window`, keeping those selected already.
    void selectEvents(xcb_window_t window, uint32_t mask) const;
    // Sends the requests Qt has queued to the server now, instead of when its event loop next waits.
    void flush() const { xcb_flush(connection); }
};
