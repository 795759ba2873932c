#pragma once

#include "motion/Loop.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>

class FrameTicker;
class Motion;
class QWidget;

// A loop that runs for as long as its widget is on screen, repainting it every frame, or as paced. It starts
// each time the widget comes on screen, unless motion is reduced at that moment, and stops when the widget
// is hidden.
class ShownLoop : public QObject
{
    Q_OBJECT
public:
    ShownLoop(QWidget* host, const Motion& motion, const Clock& clock, double periodSeconds, bool reverses);

    bool running() const { return m_loop.running(); }
    double progress() const { return m_loop.progress(); }

    // For a slow loop: instead of every display frame, the part of the widget `area` answers is repainted
    // once `interval` milliseconds have passed, as `interval` answers after each repaint.
    struct Pace
    {
        std::function<int()> interval;
        std::function<QRect()> area;
    };
    void setPace(Pace pace);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void repaint();

    const Motion& m_motion;
    Loop m_loop;
    FrameTicker* m_ticker;
    QWidget* m_host;
    Pace m_pace;
    QTimer m_paced;
};
