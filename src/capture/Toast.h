#pragma once

#include <QString>
#include <functional>

// One toast: an icon name, a title, a subtitle and an optional Undo that the toast offers as a control.
struct ToastContent
{
    QString symbol;
    QString title;
    QString subtitle;
    std::function<void()> undo; // empty: no Undo control
};

// The toast at the top of the screen, as the store and the capture road see it. Main thread only.
class Toast
{
public:
    virtual ~Toast() = default;
    // Shows the toast at once (filling a waiting progress bubble when there is one); it hides itself.
    virtual void show(const ToastContent& content) = 0;
    // Opens an empty progress bubble for the next show(); in the card presentation it does nothing.
    virtual void begin() = 0;
    // Prepares panel, icons and sounds ahead of their first use; called once, shortly after start-up.
    virtual void warmUp() = 0;
};
