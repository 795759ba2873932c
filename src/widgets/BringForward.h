#pragma once

#include <QWidget>

// Brings a top-level window forward as a person asking for it again expects: shown, out of its minimised
// state (a window manager keeps a minimised window iconic through show() and raise()), on top and active.
inline void bringForward(QWidget* window)
{
    if (window->windowState().testFlag(Qt::WindowMinimized))
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
