#pragma once

#include "platform/linux/X11Connection.h"
#include "toasts/Compositor.h"

#include <optional>

// A compositing manager on X11 announces itself by owning the selection _NET_WM_CM_S0 (for screen 0). Off
// X11 (Wayland, offscreen) the display server composites windows itself, so one always runs.
class CompositorX11 final : public Compositor
{
public:
    CompositorX11();

    bool running() const override;
    bool setInputArea(quintptr window, const QRect& area) const override;

private:
    std::optional<X11Connection> m_x;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};
