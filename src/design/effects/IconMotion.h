#pragma once

#include "motion/Choreo.h"

#include <QPointF>
#include <QPointer>
#include <QTransform>
#include <QVariantAnimation>
#include <QWidget>

// Plays beat lists on one icon widget. The widget keeps drawing itself and asks transform() for the
// painter's transform in its paintEvent; the transform changes only the drawing, never the layout. While a
// playback runs, the helper repaints the widget every animation frame.
//
//     void paintEvent(QPaintEvent*) override
//     {
//         QPainter painter(this);
//         painter.setTransform(m_motion.transform(rect()), true);
//         ...
//     }
class IconMotion : public QObject
{
    Q_OBJECT
public:
    IconMotion(QWidget* icon, const Motion& motion, const Clock& clock, Scheduler& scheduler);

    // The list and the unit point (0..1 of the widget's rect) it scales and turns about, for the next play.
    void setMove(QList<Beat> beats, QPointF anchor = {0.5, 0.5});
    // Plays the list on every change of the value; the first value plays nothing.
    void setTrigger(int trigger);
    // Plays the list now, as a change of the trigger would.
    void play();

    // Scaled about the anchor, then turned about it, then moved by the pose's offset, which is never scaled
    // or turned.
    QTransform transform(const QRectF& bounds) const;
    static QTransform transform(const Pose& pose, const QRectF& bounds, QPointF anchor);

    Pose pose() const { return m_choreo.pose(); }
    const Choreo& choreo() const { return m_choreo; }
    // Ticks while a playback runs, to repaint the icon.
    const QVariantAnimation& frames() const { return m_frames; }

private:
    QPointer<QWidget> m_icon;
    Choreo m_choreo;
    QPointF m_anchor{0.5, 0.5};
    QVariantAnimation m_frames;
};
