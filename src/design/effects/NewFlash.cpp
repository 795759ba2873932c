#include "design/effects/NewFlash.h"

#include "base/Clock.h"
#include "design/Look.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QWidget>

namespace {

const MotionCurve& fade()
{
    static const MotionCurve curve = Motion::easeOut(NewFlash::kFadeSeconds);
    return curve;
}

bool fresh(const QDateTime& date, const QDateTime& shownAt)
{
    return date.isValid() && date.msecsTo(shownAt) < qint64(NewFlash::kFreshSeconds * 1000);
}

} // namespace

NewFlash::NewFlash(QWidget* host, const Clock& clock, QDateTime date, double radius)
    : QObject(host), m_host(host), m_clock(clock), m_date(std::move(date)), m_radius(radius), m_lit(clock),
      m_ticker(new FrameTicker(this, host, [this] { return m_lit.moving(); }))
{
    host->installEventFilter(this);
    if (host->isVisible())
        shown();
}

void NewFlash::shown()
{
    if (!fresh(m_date, m_clock.now()))
        return;
    m_lit.set(1);
    m_lit.animate(0, fade(), kHoldSeconds);
    m_ticker->kick();
}

void NewFlash::paint(QPainter& painter, const QRectF& bounds) const
{
    paint(painter, bounds, Look(m_host)(DS::newFlash), lit(), m_radius);
}

void NewFlash::paint(QPainter& painter, const QRectF& bounds, const QColor& color, double lit, double radius)
{
    Shapes::fillRounded(painter, bounds, radius, color, lit);
}

double NewFlash::litAt(const QDateTime& date, const QDateTime& shownAt, const QDateTime& now)
{
    if (!fresh(date, shownAt))
        return 0;
    const double t = shownAt.msecsTo(now) / 1000.0 - kHoldSeconds;
    return t <= 0 ? 1 : 1 - fade().valueAt(t);
}

bool NewFlash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        shown();
    return QObject::eventFilter(watched, event);
}
