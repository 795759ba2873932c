#pragma once

#include "capture/Toast.h"
#include "toasts/NotchMetrics.h"

#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <optional>

class Clock;
class Motion;

// The state and motion of one liquid toast: a black drop that grows out of the housing (or the top edge),
// stretches into the pill that holds the toast, and at the end runs the same path back. Nothing is animated
// here: the drawing asks for the shape at each display frame, and the answer follows from the times at which
// the drop was first drawn, got its content and was told to hide. A model is never reused; every drop gets a
// new one, which starts again from the first keyframe. Main thread only.
class LiquidModel : public QObject
{
    Q_OBJECT
public:
    static constexpr double kPanelWidth = 520; // the top panel and the drop's drawing area
    static constexpr double kPillWidth = 380;  // the finished pill and the toast's content row
    static constexpr double kPillHeight = 64;
    static constexpr double kMoveIn = 0.55;   // seconds to grow into the pill
    static constexpr double kMoveOut = 0.45;  // seconds to retract
    static constexpr double kShowTime = 0.6;  // from the first frame until the content is fully shown
    static constexpr double kHideTime = 0.45; // from hide() until the panel may be ordered out

    // The shape at one instant. The drop's x is always 0: the drawing centres it. y is its top edge measured
    // downwards from the top of the panel.
    struct Frame
    {
        QRectF drop;
        double neck = 0;    // width of the neck joining the drop to the housing; 0 means none
        double content = 0; // how far the toast is shown, 0 to 1
        double opacity = 1; // the whole drop's, 0 to 1: without motion it goes at once with its content
    };

    LiquidModel(NotchMetrics notch, const Motion& motion, const Clock& clock, QObject* parent = nullptr);

    NotchMetrics notch() const { return m_notch; }
    // The pill's top edge, 14 points below the housing.
    double pillTop() const { return m_notch.height + 14; }
    // The pill and 40 points below it.
    double panelHeight() const { return m_notch.height + 14 + kPillHeight + 40; }

    // The drop at `t`. The first call fixes the drop's start (shownAt) without telling observers.
    Frame frame(const QDateTime& t);
    // The drop's path for a progress p from 0 (blob in the housing) to 1 (finished pill), housing height H;
    // p is held to [-0.05, 1.08] first.
    static Frame shape(double p, double notchHeight);

    std::optional<QDateTime> shownAt() const { return m_shownAt; }
    const std::optional<ToastContent>& content() const { return m_content; }
    std::optional<QDateTime> contentAt() const { return m_contentAt; }
    std::optional<QDateTime> hiddenAt() const { return m_hiddenAt; }

    // Fills the drop (a progress bubble gets its toast this way); its content fades in from `at`.
    void setContent(const ToastContent& content, const QDateTime& at);
    // Starts the retraction now. Only the first call counts.
    void hide();

signals:
    // The content, its time or the hide time changed: the drawing must look again.
    void changed();

private:
    NotchMetrics m_notch;
    const Motion& m_motion;
    const Clock& m_clock;
    std::optional<QDateTime> m_shownAt;
    std::optional<ToastContent> m_content;
    std::optional<QDateTime> m_contentAt;
    std::optional<QDateTime> m_hiddenAt;
};
