#pragma once

#include "motion/Tween.h"

#include <QObject>
#include <QRectF>
#include <QTransform>

class FrameTicker;
class Motion;
class QAbstractButton;

// Shrinks a button's label to 0.96 about its centre while it is pressed, and grows it back when released,
// with the quick curve. Under reduced motion the label keeps its size. The button applies transform() before
// it draws its label:
//
//     painter.setTransform(m_dip->transform(rect()), true);
class Dip : public QObject
{
    Q_OBJECT
public:
    static constexpr double kPressed = 0.96;

    Dip(QAbstractButton* button, const Motion& motion, const Clock& clock);

    // The label's scale now.
    double scale() const { return m_scale.value(); }
    QTransform transform(const QRectF& bounds) const { return transform(bounds, scale()); }
    // The scale about the centre of `bounds`, as a delegate applies it.
    static QTransform transform(const QRectF& bounds, double scale);

private:
    void pressedChanged(bool down);

    const Motion& m_motion;
    Tween m_scale;
    FrameTicker* m_ticker;
};
