/*
 * Follows the active X11 window and maps it to an application id. The constructor interns the
 * atoms, installs itself as a native event filter and selects property-change events on the root
 * window, then identifies the window already active. Each later change of _NET_ACTIVE_WINDOW emits
 * windowChanged and re-identifies the window, emitting changed only when the application differs.
 * window() and activeWindowFrame() read the X server afresh on each call, and every method except
 * those two and the constructor assumes a working connection.
 */
#include "platform/linux/FrontmostApplicationX11.h"

#include "capture/BrowserTable.h"
#include "platform/linux/LinuxProcess.h"

#include <QCoreApplication>
#include <QList>
#include <cstdlib>
#include <cstring>
#include <memory>

FrontmostApplicationX11::FrontmostApplicationX11(QObject* parent)
    : FrontmostApplication(parent), m_x(X11Connection::ofApplication())
{
    if (!m_x)
        return;
    m_activeWindow = m_x->atom("_NET_ACTIVE_WINDOW");
    m_pid = m_x->atom("_NET_WM_PID");
    m_name = m_x->atom("_NET_WM_NAME");
    m_utf8 = m_x->atom("UTF8_STRING");
    // Property changes on the root window reach the filter only because of the event mask selected
    // on the next line.
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_x->selectEvents(m_x->root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Covers the window that was already active before any change notification arrives.
    m_appId = identifyActiveWindow();
}

xcb_window_t FrontmostApplicationX11::activeWindow() const
{
    const QByteArray active = m_x->property(m_x->root, m_activeWindow, XCB_ATOM_WINDOW);
    // A missing or short property means no active window.
    if (active.size() < qsizetype(sizeof(xcb_window_t)))
        return XCB_NONE;
    xcb_window_t window = XCB_NONE;
    std::memcpy(&window, active.constData(), sizeof window);
    return window;
}

qint64 FrontmostApplicationX11::processOf(xcb_window_t window) const
{
    const QByteArray pid = m_x->property(window, m_pid, XCB_ATOM_CARDINAL);
    // _NET_WM_PID is a 32-bit cardinal; a window without it yields process 0, which FrontWindow
    // treats as unknown.
    if (pid.size() < qsizetype(sizeof(uint32_t)))
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, pid.constData(), sizeof value);
    return value;
}

FrontWindow FrontmostApplicationX11::window() const
{
    if (!m_x)
        return {};
    const xcb_window_t window = activeWindow();
    if (window == XCB_NONE)
        return {};
    // The window manager's UTF-8 title, else the old Latin-1 one.
    QString title = QString::fromUtf8(m_x->property(window, m_name, m_utf8));
    if (title.isEmpty())
        title = QString::fromLatin1(m_x->property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
    return {processOf(window), title, geometryOf(window)};
}

QRect FrontmostApplicationX11::geometryOf(xcb_window_t window) const
{
    // The window manager reparents the window into its frame, so its own position is relative to that frame.
    auto* size = xcb_get_geometry_reply(m_x->connection, xcb_get_geometry(m_x->connection, window), nullptr);
    auto* place = xcb_translate_coordinates_reply(
        m_x->connection, xcb_translate_coordinates(m_x->connection, window, m_x->root, 0, 0), nullptr);
    QRect geometry;
    if (size && place)
        geometry = QRect(place->dst_x, place->dst_y, size->width, size->height);
    std::free(size);
    std::free(place);
    return geometry;
}

std::optional<QRect> FrontmostApplicationX11::activeWindowFrame() const
{
    if (!m_x)
        return std::nullopt;
    const xcb_window_t window = activeWindow();
    if (window == XCB_NONE)
        return std::nullopt;
    xcb_connection_t* c = m_x->connection;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, m_x->root, 0, 0), nullptr), &std::free);
    if (!geometry || !origin)
        return std::nullopt;
    // If either reply is missing the frame is none, unlike geometryOf, which returns an empty
    // rectangle.
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QString FrontmostApplicationX11::identifyActiveWindow() const
{
    const xcb_window_t window = activeWindow();
    if (window == XCB_NONE)
        return {};

    // WM_CLASS holds two NUL-terminated strings: the instance name, then the class name.
    const QList<QByteArray> names = m_x->property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    const QString instance = names.size() > 0 ? QString::fromLocal8Bit(names.at(0)) : QString();
    const QString windowClass = names.size() > 1 ? QString::fromLocal8Bit(names.at(1)) : QString();
    return BrowserTable::identify(instance, windowClass, LinuxProcess::executable(processOf(window)));
}

bool FrontmostApplicationX11::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent with SendEvent, so masking it lets those property
    // notifications through as well.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (change->window != m_x->root || change->atom != m_activeWindow)
        return false;
    // windowChanged fires on every change of active window, even within one application.
    emit windowChanged();
    const QString appId = identifyActiveWindow();
    // Focus moving between windows of one application is no change of application.
    if (appId != m_appId) {
        m_appId = appId;
        emit changed();
    }
    // Returning false leaves the event for Qt's own handling.
    return false;
}
