#pragma once

#include "capture/Toast.h"
#include "toasts/NotchMetrics.h"

#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class LiquidStage;

// The screen a toast shows on, as the toast panel places itself on it. Desktop coordinates, y growing downwards.
struct ToastScreen
{
    QRectF frame;          // the whole screen, top bar included
    QRectF availableFrame; // the area below the top bar
    NotchMetrics notch;
};

// The one floating window that shows toasts: frameless, above other windows, never taking focus, and
// letting clicks through everywhere but over a toast. The presenter decides what it shows and when; this is
// the window side of it. Main thread only.
class ToastPanel
{
public:
    virtual ~ToastPanel() = default;

    // The screen the user works on: the one holding the active window, else the pointer; none when no screen
    // is connected.
    virtual std::optional<ToastScreen> mainScreen() const = 0;
    // Makes the window, hidden; called once, before any other call below.
    virtual void create() = 0;
    // Makes the drawing of `stage` (made once, then reused) the window's content.
    virtual void showStage(const LiquidStage& stage) = 0;
    // Makes a new card of `content` the window's content and answers the size the window must take for it.
    // The card's Undo control calls `onUndo`.
    virtual QSizeF showCard(const ToastContent& content, std::function<void()> onUndo) = 0;
    // `redrawNow` false lets the new frame wait for the next drawing of the content.
    virtual void setFrame(const QRectF& frame, bool redrawNow) = 0;
    virtual void setAlpha(double alpha) = 0;
    // Animates the alpha to 0 over `duration`, then calls `done`. A fade stopped early never calls it.
    virtual void fadeOut(std::chrono::milliseconds duration, std::function<void()> done) = 0;
    virtual void stopFade() = 0;
    // False: every click passes through the window. True: clicks over the toast reach it while its content
    // takes them.
    virtual void setTakesInput(bool takesInput) = 0;
    // Shows the window above every other without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Draws the named icons once at toast size, so the first toast finds them ready.
    virtual void prepareIcons(const QStringList& names) = 0;
};
