/*
 * Keeps a Loop running while the host widget is shown: the event filter on the host starts it on
 * Show and stops it, with the pace timer, on Hide. Once started, either the frame ticker repaints
 * the whole widget, or, with a pace interval set, repaint() updates the paced area and rearms a
 * single-shot timer.
 */
#include "design/effects/ShownLoop.h"

#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QWidget>

ShownLoop::ShownLoop(QWidget* host, const Motion& motion, const Clock& clock, double periodSeconds, bool reverses)
    : QObject(host), m_motion(motion), m_loop(clock, periodSeconds, reverses),
      m_ticker(new FrameTicker(this, host, [this] { return m_loop.running(); })), m_host(host)
{
    m_paced.setSingleShot(true);
    connect(&m_paced, &QTimer::timeout, this, &ShownLoop::repaint);
    host->installEventFilter(this);
    if (host->isVisible())
        start();
}

void ShownLoop::setPace(Pace pace)
{
    m_pace = std::move(pace);
}

void ShownLoop::start()
{
    // Motion is checked at each start, so a loop left stopped under reduced motion starts on a
    // later Show once motion is allowed.
    if (m_motion.reduced())
        return;
    m_loop.start();
    if (m_pace.interval)
        repaint();
    else
        m_ticker->kick();
}

void ShownLoop::repaint()
{
    if (!m_loop.running())
        return;
    m_host->update(m_pace.area ? m_pace.area() : m_host->rect());
    // Rearmed after each repaint, so interval() is asked again each time; the chain ends on the
    // first timeout after the loop stops.
    m_paced.start(m_pace.interval());
}

bool ShownLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        start();
    else if (event->type() == QEvent::Hide) {
        m_loop.stop();
        m_paced.stop();
    }
    return QObject::eventFilter(watched, event);
}
