#include "platform/linux/CompositorX11.h"

#include <cstdlib>
#include <memory>

CompositorX11::CompositorX11() : m_x(X11Connection::ofApplication())
{
    if (m_x)
        m_selection = m_x->atom("_NET_WM_CM_S0");
}

bool CompositorX11::running() const
{
    if (!m_x)
        return true;
    if (m_selection == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(m_x->connection, xcb_get_selection_owner(m_x->connection, m_selection), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}
