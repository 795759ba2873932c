#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class AccentPicker;
class FrameTicker;

// The eight accent swatches in a row, 10 points apart: each a 26-point circle of the accent's fill with a
// faint edge, 2 points of room around it, a check on the selected one and one ring in the accent's colour
// around it that glides from swatch to swatch on the snappy spring (jumps with motion reduced). Each swatch
// is a button named by its accent, capitalised.
class AccentSwatches : public QWidget
{
    Q_OBJECT
public:
    AccentSwatches(AccentPicker& picker, const ControlKit& kit, QWidget* parent = nullptr);

    // Where the ring is drawn now.
    QRectF ringRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF swatchRect(int index) const;
    int selectedIndex() const;
    void ringMoved();

    AccentPicker& m_picker;
    const ControlKit m_kit;
    QRectF m_from;
    Tween m_glide;
    FrameTicker* m_ticker;
};
