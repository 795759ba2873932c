#pragma once

#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QWidget>

class FrameTicker;
class Look;

// A 16-point duotone icon, `ink` while active and `quiet` otherwise, that pops when it becomes active: it
// shrinks to 0.8 at once and springs back to 1 (response 0.38 s, damping 0.7). Becoming inactive, being made
// active, and any change with motion reduced do not pop.
class PopIcon : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kSize = 16;
    static constexpr double kPopped = 0.8;

    PopIcon(const QString& name, bool on, const ControlKit& kit, QWidget* parent = nullptr);

    bool on() const { return m_on; }
    void setOn(bool on);
    double scale() const { return m_scale.value(); }

    QSize sizeHint() const override { return {int(kSize), int(kSize)}; }

    static void paint(QPainter& painter, const QRectF& square, const QString& name, bool on, double scale,
                      const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_on;
    const ControlKit m_kit;
    Tween m_scale;
    FrameTicker* m_ticker;
};
