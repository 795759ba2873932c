#pragma once

#include "design/controls/ControlKit.h"
#include "motion/MotionCurve.h"
#include "motion/Tween.h"

#include <QList>
#include <QObject>
#include <QPointer>

class FrameTicker;
class QWidget;

// Brings widgets in and takes them out with a fade combined with a move from below: coming, their opacity
// rises from 0 to 1 while offset() falls from the travel to 0 points; going, the other way round, and they are
// hidden once gone. The host keeps them offset() points below their resting place (on `moved`). Under reduced
// motion they come and go at once.
class SlideFade : public QObject
{
    Q_OBJECT
public:
    SlideFade(QList<QWidget*> widgets, const ControlKit& kit, MotionCurve curve, QObject* parent);

    // How far below its place a gone widget is, in points.
    void setTravel(double points) { m_travel = points; }
    void setPresent(bool present);
    bool present() const { return m_present; }
    // 0 gone, 1 in place (a spring may pass 1 a little on the way).
    double shown() const { return m_shown.value(); }
    double offset() const;
    bool moving() const { return m_shown.moving(); }

    // Applies the value reached now: opacity, `moved`, and hiding once gone. Each frame runs it; tests call it
    // after moving their clock.
    void step();

signals:
    void moved();
    void gone();

private:
    QList<QPointer<QWidget>> m_widgets;
    const Motion& m_motion;
    MotionCurve m_curve;
    Tween m_shown;
    double m_travel = 0;
    bool m_present = false;
    FrameTicker* m_ticker;
};
