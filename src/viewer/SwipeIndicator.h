#pragma once

#include "motion/Tween.h"

#include <QWidget>

class Clock;
class FrameTicker;
class Motion;

// The round arrow that follows a swipe back: it slides in from beyond the leading edge and grows with the
// swipe, and turns to the accent once the release would close the viewer. It takes no clicks.
class SwipeIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDiameter = 40;
    // Room for the shadow around the circle.
    static constexpr int kMargin = 10;

    SwipeIndicator(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    // The swipe's travel in points.
    void setSwipe(double swipe);
    double swipe() const { return m_swipe; }
    bool armed() const;
    // Where the circle's leading edge lies, from the leading edge of the parent.
    double offset() const;
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Motion& m_motion;
    double m_swipe = 0;
    Tween m_armed;
    FrameTicker* m_ticker;
};
