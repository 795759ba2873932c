#pragma once

#include <QString>
#include <functional>

class LinkStore;

// The one-line message at the bottom of the library window. A newer notice replaces the current one; the
// notice clears itself after a short time (longer when it offers Undo). Main thread only.
class Notice
{
public:
    using Undo = std::function<void()>;

    virtual ~Notice() = default;
    // Shows the store's notices from now on. The notice must outlive the store.
    void follow(const LinkStore& store);
    // `icon` is an icon name; an empty `undo` shows no Undo control. Pressing Undo runs it on the main thread.
    virtual void show(const QString& icon, const QString& text, Undo undo) = 0;
};
