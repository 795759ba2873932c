/*
 * Tells whether a compositing manager owns _NET_WM_CM_S0 and sets a window's input region with the
 * X Shape extension; both calls do nothing useful without an X connection.
 */
#include "platform/linux/CompositorX11.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/shape.h>

CompositorX11::CompositorX11() : m_x(X11Connection::ofApplication())
{
    if (m_x)
        m_selection = m_x->atom("_NET_WM_CM_S0");
}

bool CompositorX11::running() const
{
    // Without an X connection the display server is taken to composite on its own.
    if (!m_x)
        return true;
    if (m_selection == XCB_ATOM_NONE)
        return false;
    // A blocking round trip to the X server; the reply is freed with free, as xcb requires.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(m_x->connection, xcb_get_selection_owner(m_x->connection, m_selection), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

bool CompositorX11::setInputArea(quintptr window, const QRect& area) const
{
    if (!m_x || window == 0)
        return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(m_x->connection, &xcb_shape_id);
    if (!shape || !shape->present)
        return false;
    const xcb_rectangle_t rectangle{int16_t(area.x()), int16_t(area.y()), uint16_t(std::max(0, area.width())),
                                    uint16_t(std::max(0, area.height()))};
    // An empty area sends zero rectangles, which leaves the window with an empty input region so
    // pointer input passes through it; the rectangle is relative to the window's own origin.
    xcb_shape_rectangles(m_x->connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         xcb_window_t(window), 0, 0, area.isEmpty() ? 0 : 1, &rectangle);
    m_x->flush();
    return true;
}
