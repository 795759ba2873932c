#pragma once

#include "design/ControlStyles.h"
#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QAbstractButton>

class Dip;
class FrameTicker;
class KeyboardFocus;
class Look;

// The three-state selection box of link and folder rows and cards, and of a list's select-all header. It
// keeps no state of its own: the caller sets the state it shows and changes it in its clicked() handler. The
// box is 18 × 18 but takes clicks 6 points around it, so the widget is 30 × 30 with the box in its middle
// (delegates test clicks against hitArea()). Changes animate with the place spring, or an ease-out of
// 0.15 s under reduced motion; the box dips while pressed.
class TickBox : public QAbstractButton
{
    Q_OBJECT
public:
    enum class State
    {
        Off,
        On,
        Mixed,
    };

    // How far each part has come in: the accent fill and border, the checkmark, the mixed bar; 0 to 1.
    struct Marks
    {
        double fill = 0;
        double check = 0;
        double bar = 0;
        static Marks of(State state);
    };

    TickBox(State state, const ControlKit& kit, QWidget* parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);
    Marks marks() const { return {m_fill.value(), m_check.value(), m_bar.value()}; }

    QSize sizeHint() const override;
    // The box's rectangle in the widget.
    QRectF boxRect() const;
    // Where a click on a box drawn in `box` counts.
    static QRectF hitArea(const QRectF& box)
    {
        const double reach = DS::Style::tickBox.reach;
        return box.adjusted(-reach, -reach, reach, reach);
    }

    // The box as a delegate draws it, at rest in a state or in between.
    static void paint(QPainter& painter, const QRectF& box, const Look& look, const Marks& marks);
    static void paint(QPainter& painter, const QRectF& box, const Look& look, State state)
    {
        paint(painter, box, look, Marks::of(state));
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    State m_state;
    const ControlKit m_kit;
    Tween m_fill;
    Tween m_check;
    Tween m_bar;
    FrameTicker* m_ticker;
    Dip* m_dip;
    KeyboardFocus* m_focus;
};
