/*
 * Drives an icon's pose from a Choreo and repaints the icon while it plays. The Choreo's started
 * signal starts a looping animation whose ticks only call update. Its finished signal stops the
 * loop and repaints once more, so the final pose is drawn. transform() turns the pose into a
 * painter transform about an anchor given in unit coordinates of the bounds.
 */
#include "design/effects/IconMotion.h"

IconMotion::IconMotion(QWidget* icon, const Motion& motion, const Clock& clock, Scheduler& scheduler)
    : QObject(icon), m_icon(icon), m_choreo(motion, clock, scheduler)
{
    // The frame ticker only paces repaints; the pose itself comes from the clock, so a late frame never
    // shows a stale pose.
    m_frames.setStartValue(0.0);
    m_frames.setEndValue(1.0);
    m_frames.setDuration(1000);
    m_frames.setLoopCount(-1);
    const auto repaint = [this] {
        if (m_icon)
            m_icon->update();
    };
    connect(&m_frames, &QVariantAnimation::valueChanged, this, repaint);
    connect(&m_choreo, &Choreo::started, this, [this] {
        if (m_frames.state() != QAbstractAnimation::Running)
            m_frames.start();
    });
    connect(&m_choreo, &Choreo::finished, this, [this, repaint] {
        m_frames.stop();
        repaint();
    });
}

void IconMotion::setMove(QList<Beat> beats, QPointF anchor)
{
    m_choreo.setBeats(std::move(beats));
    m_anchor = anchor;
}

void IconMotion::setTrigger(int trigger)
{
    m_choreo.setTrigger(trigger);
}

void IconMotion::play()
{
    // With no trigger yet, a first setTrigger(0) sets the baseline, so the following +1 counts as
    // a change. For example, no trigger gives 0 then 1, and trigger 4 gives 5.
    const int current = m_choreo.trigger().value_or(0);
    if (!m_choreo.trigger())
        m_choreo.setTrigger(current);
    m_choreo.setTrigger(current + 1);
}

QTransform IconMotion::transform(const QRectF& bounds) const
{
    return transform(m_choreo.pose(), bounds, m_anchor);
}

QTransform IconMotion::transform(const Pose& pose, const QRectF& bounds, QPointF anchor)
{
    // For example, anchor (0.5, 0.5) in a 20×20 rect at (10, 10) gives at = (20, 20).
    const QPointF at(bounds.left() + anchor.x() * bounds.width(), bounds.top() + anchor.y() * bounds.height());
    // QTransform applies the last-named operation to a point first.
    QTransform t;
    t.translate(0, pose.y);
    t.translate(at.x(), at.y());
    t.rotate(pose.rot);
    t.scale(pose.sx, pose.sy);
    t.translate(-at.x(), -at.y());
    return t;
}
