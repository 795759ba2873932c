#pragma once

#include "base/Scheduler.h"
#include "toasts/ToastPanel.h"

#include <QPropertyAnimation>
#include <QWidget>
#include <memory>

class Clock;
class Compositor;
class LiquidToastView;
class Motion;
class QScreen;
class ToastCard;

// The window the toasts live in: frameless, above every other window, never taking focus or activating the
// application, with a clear background. Clicks pass through it everywhere except over the toast while the
// toast takes them (through the window system's input shape, else by cutting the window to the toast). Without
// a compositing manager the clear background would show black, so the window is then cut to what it draws,
// frame by frame. Main thread only.
class TopPanel final : public QWidget, public ToastPanel
{
    Q_OBJECT
public:
    TopPanel(const Motion& motion, const Clock& clock, Scheduler& scheduler);
    ~TopPanel() override;

    std::optional<ToastScreen> mainScreen() const override;
    void create() override;
    void showStage(const LiquidStage& stage) override;
    QSizeF showCard(const ToastContent& content, std::function<void()> onUndo) override;
    void setFrame(const QRectF& frame, bool redrawNow) override;
    void setAlpha(double alpha) override;
    void fadeOut(std::chrono::milliseconds duration, std::function<void()> done) override;
    void stopFade() override;
    void setTakesInput(bool takesInput) override;
    void orderFront() override;
    void orderOut() override;
    void prepareIcons(const QStringList& names) override;

    // Asked each time the window is brought to the front; none means a compositor always runs (Wayland).
    void setCompositor(const Compositor* compositor) { m_compositor = compositor; }
    // Where the desktop's active window lies, in device pixels, asked at each toast; none when no window is
    // active. The toast goes to the screen the user works on.
    void setActiveWindow(std::function<std::optional<QRect>()> frame) { m_activeWindow = std::move(frame); }
    // Where the output the compositor calls active lies (the one holding the focused window, or the pointer's,
    // as the desktop is set), asked at each toast before the active window; none when the compositor does not
    // say. A Wayland compositor tells no other application where its windows lie, only this.
    void setActiveOutput(std::function<std::optional<QRect>()> frame) { m_activeOutput = std::move(frame); }
    // The screen holding the centre of the compositor's active output, else of the active window (both in
    // device pixels), else the one under the pointer (in device independent pixels), else the primary one.
    static QScreen* workScreen(const std::optional<QRect>& activeOutput, const std::optional<QRect>& activeWindow,
                               const QPoint& pointer);

    // The part of the window that takes clicks now; empty when every click passes through.
    QRect inputRect() const;
    // What the window is cut to where no input shape keeps the clicks to the toast: with a compositor, the
    // part that takes clicks (nothing to cut while no part does); without one, what is drawn, and nothing at all while
    // the window is fully transparent, since its opacity then has no effect. An empty answer means no cut; nothing at
    // all is a point outside the window.
    static QRegion maskFor(bool composited, double alpha, const QRect& clickable, const QRegion& drawn);

private:
    void updateInput();
    // Draws the content once off screen while the window shows it at alpha 0 without a compositor.
    void drawUnseen();
    QRegion drawnRegion() const;
    void setContent(QWidget* content);

    const Motion& m_motion;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    LiquidToastView* m_stageView = nullptr;
    ToastCard* m_card = nullptr; // a child; the one replaced is deleted later
    QWidget* m_content = nullptr;
    QPropertyAnimation m_fade;
    std::function<void()> m_fadeDone;
    bool m_takesInput = false;
    const Compositor* m_compositor = nullptr;
    std::function<std::optional<QRect>()> m_activeWindow;
    std::function<std::optional<QRect>()> m_activeOutput;
    bool m_composited = true;
};
