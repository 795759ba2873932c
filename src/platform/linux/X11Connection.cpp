/*
 * Works on the xcb connection Qt already holds. ofApplication finds the connection and the first
 * screen's root window. The other methods each send one request and wait for its reply, which a
 * Reply then owns.
 */
#include "platform/linux/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An xcb reply is allocated by the library for the caller to free with free, so this pointer frees
// it when it goes out of scope, including on the early returns.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

} // namespace

std::optional<X11Connection> X11Connection::ofApplication()
{
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A setup listing no screens leaves no root window to give out.
    if (!screens.rem)
        return std::nullopt;
    return X11Connection{connection, screens.data->root};
}

xcb_atom_t X11Connection::atom(const char* name) const
{
    // only_if_exists is 0, so the server makes the atom when none has this name yet.
    const auto answer = reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    // A failed request leaves a null reply, which comes out as XCB_ATOM_NONE.
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray X11Connection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
{
    // 1024 longs hold any class name or title this code reads.
    const auto answer = reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    // A property the window does not have comes back with type NONE and is treated like a failed
    // read.
    if (!answer || answer->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(answer.get())),
                      xcb_get_property_value_length(answer.get()));
}

void X11Connection::selectEvents(xcb_window_t window, uint32_t mask) const
{
    // Event selection is per client and window: setting a mask replaces the one Qt chose, so merge.
    const auto attributes =
        reply(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    // When the attributes cannot be read, only the new mask is set, which may drop masks chosen
    // earlier.
    const uint32_t merged = (attributes ? attributes->your_event_mask : 0) | mask;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &merged);
    // Flushing sends the change now, so events start arriving without waiting for other traffic.
    xcb_flush(connection);
}
