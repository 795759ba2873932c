/*
 * Runs a Loop only while its host widget is shown. Show starts it and kicks the FrameTicker, Hide
 * stops it, and a host already visible at construction starts at once.
 */
#include "design/motion/ShownLoop.h"

#include "design/motion/FrameTicker.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QWidget>

ShownLoop::ShownLoop(QWidget* host, const Motion& motion, const Clock& clock, double periodSeconds, bool reverses)
    : QObject(host), m_motion(motion), m_loop(clock, periodSeconds, reverses),
      m_ticker(new FrameTicker(this, host, [this] { return m_loop.running(); }))
{
    host->installEventFilter(this);
    if (host->isVisible())
        start();
}

void ShownLoop::start()
{
    // Reduced motion is checked at each start, so a loop skipped here stays still until the host's
    // next Show.
    if (m_motion.reduced())
        return;
    m_loop.start();
    m_ticker->kick();
}

bool ShownLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        start();
    else if (event->type() == QEvent::Hide)
        m_loop.stop();
    return QObject::eventFilter(watched, event);
}
