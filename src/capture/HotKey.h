#pragma once

#include <QtGlobal>
#include <functional>

// The system-wide capture shortcut. There is at most one registered combination at a time; pressing it runs
// the action on the main thread. Key codes and modifier masks are the stored forms of the shortcut (the
// macOS virtual key code and the Carbon modifier mask); each platform maps them to its own keys.
class HotKey
{
public:
    using Action = std::function<void()>;

    virtual ~HotKey() = default;
    // What a press does; replaces the previous action.
    virtual void setAction(Action action) = 0;
    // Unregisters the current combination, if any, and registers this one; false when the system refused it
    // (another client holds it, or global shortcuts are unavailable here).
    virtual bool registerKey(quint32 keyCode, quint32 modifiers) = 0;
    virtual void unregisterKey() = 0;
    virtual bool isRegistered() const = 0;
};
