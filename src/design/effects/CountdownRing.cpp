/*
 * Draws a countdown ring that a Tween empties from 1 to 0 at a constant rate, repainted by a
 * FrameTicker while it moves. Each show restarts the countdown. The static paint draws a faint
 * full circle and an accent arc for the share left; delegates can call it directly.
 */
#include "design/effects/CountdownRing.h"

#include "design/Look.h"
#include "design/effects/FrameTicker.h"

#include <QPainter>

CountdownRing::CountdownRing(double seconds, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_seconds(seconds), m_left(clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return m_left.moving(); }))
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize CountdownRing::sizeHint() const
{
    // The 12-point frame plus half a line on each side: 12 + 2 = 14.
    const int side = int(kFrame + kLineWidth);
    return {side, side};
}

void CountdownRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Jumping back to full first means every show counts down the whole time again.
    m_left.set(1);
    m_left.animate(0, MotionCurve::linear(m_seconds));
    m_ticker->kick();
}

void CountdownRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF frame(kLineWidth / 2, kLineWidth / 2, kFrame, kFrame);
    paint(painter, frame, Look(this).accent(), left());
}

void CountdownRing::paint(QPainter& painter, const QRectF& frame, const QColor& accent, double left)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QColor faint = accent;
    // The track uses a fifth of the accent's own alpha.
    faint.setAlphaF(float(accent.alphaF() * 0.2));
    painter.setPen(QPen(faint, kLineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(frame);
    // At zero only the faint track is drawn.
    if (left > 0) {
        painter.setPen(QPen(accent, kLineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles anticlockwise from 3 o'clock in sixteenths of a degree.
        painter.drawArc(frame, 90 * 16, -qRound(std::min(left, 1.0) * 360 * 16));
    }
    painter.restore();
}
