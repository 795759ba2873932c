/*
 * Draws the round back arrow that moves in while a swipe travels. m_travel follows the swipe, and
 * m_armed fades between rest and armed whenever the travel crosses SwipeTracker::kRelease. The
 * frame ticker repaints while either value animates. setSwipe follows the gesture, springBack
 * eases it back to zero, and a paint that finds it at rest hides the widget.
 */
#include "viewer/SwipeIndicator.h"

#include "design/DuoIcon.h"
#include "design/Look.h"
#include "design/controls/RowPaint.h"
#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"
#include "viewing/SwipeTracker.h"

#include <QPainter>
#include <QPainterPath>

SwipeIndicator::SwipeIndicator(const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_motion(motion), m_travel(clock), m_armed(clock),
      m_ticker(new FrameTicker(this, this, [this] { return m_armed.moving() || m_travel.moving(); }))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

bool SwipeIndicator::armed() const
{
    return m_travel.value() >= SwipeTracker::kRelease;
}

void SwipeIndicator::place()
{
    if (parentWidget())
        setGeometry(kStripStart, 0, kStripWidth, parentWidget()->height());
}

double SwipeIndicator::offset() const
{
    // Travel is clamped to kRelease and scaled to 0..1, so the offset runs from -48 at rest to 24
    // at release; half way it is -12.
    const double p = std::clamp(m_travel.value(), 0.0, SwipeTracker::kRelease) / SwipeTracker::kRelease;
    return 72 * p - 48;
}

double SwipeIndicator::scale() const
{
    const double p = std::clamp(m_travel.value(), 0.0, SwipeTracker::kRelease) / SwipeTracker::kRelease;
    const double a = qBound(0.0, m_armed.value(), 1.0);
    // Before arming, the circle grows from 0.85 to 1 with travel; fully armed it is 1.08, and the
    // armed fade blends the two.
    return (0.85 + 0.15 * p) * (1 - a) + 1.08 * a;
}

void SwipeIndicator::setSwipe(double swipe)
{
    const bool wasArmed = armed();
    m_travel.set(std::max(0.0, swipe));
    // The armed fade starts only when the travel crosses kRelease, in either direction; with
    // reduced motion it jumps straight to its end.
    if (armed() != wasArmed) {
        if (m_motion.reduced())
            m_armed.set(armed() ? 1 : 0);
        else
            m_armed.animate(armed() ? 1 : 0, Motion::easeOut(0.15));
    }
    place();
    setVisible(m_travel.value() > 0);
    raise();
    m_ticker->kick();
}

void SwipeIndicator::springBack()
{
    // With reduced motion, or no travel left, the value is zeroed at once instead of animated.
    if (m_motion.reduced() || m_travel.value() <= 0) {
        setSwipe(0);
        return;
    }
    m_travel.animate(0, MotionCurve::bezier(0.42, 0, 1, 1, 0.18));
    m_ticker->kick();
}

void SwipeIndicator::paintEvent(QPaintEvent*)
{
    if (m_travel.value() <= 0) {
        // Back at rest: gone until the next swipe (hidden outside the paint that noticed it).
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The travel is checked again, since a new swipe may have moved it before the
                // queued call runs.
                if (m_travel.value() <= 0)
                    hide();
            },
            Qt::QueuedConnection);
        return;
    }
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(offset() - kStripStart + kDiameter / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.scale(scale(), scale());
    const QRectF circle(-kDiameter / 2.0, -kDiameter / 2.0, kDiameter, kDiameter);
    // The shadow: black at 0.18, 8 points soft, 2 points down.
    for (int ring = 8; ring >= 1; --ring) {
        QColor shadow(0, 0, 0);
        // The rings go from widest to narrowest, and each adds more alpha, from 1/8 up to the full
        // 0.18 × 0.25, so the overlaps darken toward the centre.
        shadow.setAlphaF(float(0.18 * 0.25 * (9 - ring) / 8.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(circle.translated(0, 2).adjusted(-ring / 2.0, -ring / 2.0, ring / 2.0, ring / 2.0));
    }
    const double a = qBound(0.0, m_armed.value(), 1.0);
    painter.setBrush(RowPaint::mix(look(DS::card), look.accentFill(), a));
    QColor border = look(DS::border);
    border.setAlphaF(float(border.alphaF() * (1 - a)));
    painter.setPen(QPen(border, 1));
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    DuoIcon::shared().paint(painter, QRectF(-8.5, -8.5, 17, 17), QStringLiteral("arrow-left-bold"),
                            RowPaint::mix(look(DS::text), look.onAccent(), a));
}
