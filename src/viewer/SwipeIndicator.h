#pragma once

#include "design/Metrics.h"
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
    static constexpr int kMargin = DS::Space::inset;
    // The strip the circle travels in starts this far beyond the parent's leading edge.
    static constexpr int kStripStart = -48 - kMargin;
    static constexpr int kStripWidth = 24 + kDiameter + 2 * kMargin + 48;

    SwipeIndicator(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    // The swipe's travel in points, followed at once.
    void setSwipe(double swipe);
    // Back to rest with an ease-in (at once under reduced motion).
    void springBack();
    double swipe() const { return m_travel.value(); }
    bool armed() const;
    // Where the circle's leading edge lies, from the leading edge of the parent.
    double offset() const;
    // Keeps the strip the circle moves in as high as the parent.
    void place();
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Motion& m_motion;
    Tween m_travel;
    Tween m_armed;
    FrameTicker* m_ticker;
};
