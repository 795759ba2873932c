#pragma once

#include "motion/Loop.h"

#include <QObject>

class FrameTicker;
class Motion;
class QWidget;

// A loop that runs for as long as its widget is on screen, repainting it every frame. It starts each time the
// widget comes on screen, unless motion is reduced at that moment, and stops when the widget is hidden.
class ShownLoop : public QObject
{
    Q_OBJECT
public:
    ShownLoop(QWidget* host, const Motion& motion, const Clock& clock, double periodSeconds, bool reverses);

    bool running() const { return m_loop.running(); }
    double progress() const { return m_loop.progress(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();

    const Motion& m_motion;
    Loop m_loop;
    FrameTicker* m_ticker;
};
