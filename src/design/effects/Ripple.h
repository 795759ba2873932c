#pragma once

#include "design/Metrics.h"
#include "motion/Trigger.h"
#include "motion/Tween.h"

#include <QObject>
#include <QRectF>

class FrameTicker;
class Motion;
class QPainter;
class QWidget;

// An accent outline that flashes in at a widget's size on every change of a trigger, then swells to 1.7 times
// its size and fades out: an ease-out of 0.5 s after 0.16 s. The first value plays nothing, nor does any
// change under reduced motion. The host draws it last, over its content; at full swell it reaches past the
// content's bounds by 0.35 of the content's size on each side, so the host leaves room for it:
//
//     m_ripple->paint(painter, iconRect);
class Ripple : public QObject
{
    Q_OBJECT
public:
    static constexpr double kRadius = DS::Radius::row;
    static constexpr double kLineWidth = 2;
    static constexpr double kGrownScale = 1.7;
    static constexpr double kVisibleOpacity = 0.6;

    Ripple(QWidget* host, const Motion& motion, const Clock& clock);

    void setTrigger(int trigger);
    std::optional<int> trigger() const { return m_trigger.value(); }

    // The outline's scale and opacity now.
    double scale() const { return 1 + (kGrownScale - 1) * m_swell.value(); }
    double opacity() const { return kVisibleOpacity * (1 - m_swell.value()); }

    void paint(QPainter& painter, const QRectF& content) const;
    static void paint(QPainter& painter, const QRectF& content, const QColor& accent, double scale, double opacity);

private:
    QWidget* m_host;
    const Motion& m_motion;
    Trigger m_trigger;
    Tween m_swell; // 0 at the content's size and fully shown; 1 swollen and gone
    FrameTicker* m_ticker;
};
