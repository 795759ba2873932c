#pragma once

#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QAbstractButton>

class FrameTicker;
class Hover;
class KeyboardFocus;
class Look;

// How the switch is drawn (its metrics are DS::Style::toggle): a capsule track with a white knob a little in
// from its ends, at the trailing end when on. `position` runs 0 (off) to 1 (on) and may overshoot while the
// knob springs; `knobWidth` is the knob's width, wider while pressed (it widens towards the middle).
namespace ToggleKnob {
// The track's colour: the acid accent's own green when on with acid (its fill is too pale for a track),
// the accent's fill with any other, and the same grey pair off for every accent.
QColor trackColor(bool on, const Look& look);
void paint(QPainter& painter, const QRectF& track, const Look& look, double position, double knobWidth);
} // namespace ToggleKnob

// The on/off switch. A click (or Space while focused) flips it and says so with toggled(); setOn() changes it
// from outside. The knob travels on a spring (response 0.3 s, damping 0.68) and widens while held down
// (ease-out 0.16 s); with motion reduced it jumps and never widens. Only the track's capsule takes clicks.
class DSToggle : public QAbstractButton
{
    Q_OBJECT
public:
    DSToggle(bool on, const ControlKit& kit, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    // The knob's position now (0 off, 1 on) and its width now.
    double position() const { return m_position.value(); }
    double knobWidth() const { return m_knob.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void checkStateSet() override;

private:
    // Sends the knob towards the state.
    void follow(bool checked);
    void pressChanged(bool down);

    const ControlKit m_kit;
    Tween m_position;
    Tween m_knob;
    FrameTicker* m_ticker;
    Hover* m_hover;
    KeyboardFocus* m_focus;
};
