/*
 * Fades a tinted wash over its host while the pointer is on it. The event filter turns the host's
 * enter and leave into setOn, which animates the wash toward the style's amount or 0 and kicks the
 * ticker, so the host repaints each frame until the wash stops moving. paint reads the wash's
 * value at that moment.
 */
#include "design/effects/Hover.h"

#include "design/Look.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

Hover::Hover(QWidget* host, const Clock& clock, Style style)
    : QObject(host), m_host(host), m_style(style), m_wash(clock),
      m_ticker(new FrameTicker(this, host, [this] { return m_wash.moving(); }))
{
    host->installEventFilter(this);
}

void Hover::setOn(bool on)
{
    // Equal states return early, so repeated events start no new animation and no extra repaint.
    if (on == m_on)
        return;
    m_on = on;
    m_wash.animate(on ? m_style.amount : 0, Motion::easeOut(0.18));
    m_ticker->kick();
}

void Hover::paint(QPainter& painter, const QRectF& bounds) const
{
    paint(painter, bounds, Look(m_host)(m_style.tint), opacity(), m_style.radius);
}

void Hover::paint(QPainter& painter, const QRectF& bounds, const QColor& tint, double opacity, double radius)
{
    Shapes::fillRounded(painter, bounds, radius, tint, opacity);
}

bool Hover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter)
        setOn(true);
    else if (event->type() == QEvent::Leave)
        setOn(false);
    // The event is passed on, not consumed, so the host still gets its own enter and leave.
    return QObject::eventFilter(watched, event);
}
