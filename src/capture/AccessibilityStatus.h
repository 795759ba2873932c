#pragma once

#include <optional>

// The desktop's accessibility switch. Browsers build the accessibility tree that capture reads only while it
// is on, and only if it was on when they started.
class AccessibilityStatus
{
public:
    virtual ~AccessibilityStatus() = default;
    // Whether it is on; nothing when the desktop cannot be asked. May wait briefly for the desktop, so callers
    // ask from a worker thread; any thread may ask.
    virtual std::optional<bool> enabled() const = 0;
    // Switches it on as the desktop's own accessibility settings do; true when it is on afterwards.
    virtual bool enable() = 0;
};
