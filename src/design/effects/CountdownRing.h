#pragma once

#include "motion/Tween.h"

#include <QWidget>

class FrameTicker;

// A small ring that empties at a constant rate over `seconds` from the moment it comes on screen: the accent
// arc starts full at 12 o'clock and shrinks back to it, clockwise, over a faint full circle. Whatever the
// motion setting. It only shows time; it starts nothing and says nothing when it empties.
//
// The ring is a 12-point circle stroked 2 points wide on its line, so the stroke reaches one point past the
// 12-point frame: the widget is 14 points square with the frame in its middle.
class CountdownRing : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kFrame = 12;
    static constexpr double kLineWidth = 2;

    CountdownRing(double seconds, const Clock& clock, QWidget* parent = nullptr);

    // The share of the ring still coloured: 1 full, 0 empty.
    double left() const { return m_left.value(); }
    QSize sizeHint() const override;

    // The ring in a 12-point frame, as a delegate draws it.
    static void paint(QPainter& painter, const QRectF& frame, const QColor& accent, double left);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double m_seconds;
    Tween m_left;
    FrameTicker* m_ticker;
};
