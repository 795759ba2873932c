#pragma once

#include "motion/Tween.h"

#include <QAbstractButton>

class Clock;
class Defaults;
class Dip;
class FrameTicker;
class Hover;
class Motion;

// The small button that brings a collapsed sidebar back: a sidebar glyph in a 30 × 28 frame with a hover wash,
// shown only while "sidebarCollapsed" holds true. A click sets it back to false.
class SidebarExpandButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr QSize kSize{30, 28};

    SidebarExpandButton(Defaults& defaults, const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    QSize sizeHint() const override { return kSize; }

    // Comes in growing from 0.8 of its size while fading in, and leaves the same way back; at once when not
    // animated or under reduced motion. While leaving it takes no clicks, and it hides when the way back ends.
    void setShown(bool shown, bool animated);
    bool shown() const { return m_appear.target() > 0; }
    // How far it has come in, from 0 to 1.
    double appearance() const { return m_appear.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Defaults& m_defaults;
    const Motion& m_motion;
    Tween m_appear;
    FrameTicker* m_ticker;
    Hover* m_hover;
    Dip* m_dip;
};
