/*
 * Tracks, by an event filter on its host, whether the host's latest focus came from Tab or
 * Shift+Tab; shown() also needs the host to still hold the focus.
 */
#include "design/controls/KeyboardFocus.h"

#include <QFocusEvent>
#include <QWidget>

KeyboardFocus::KeyboardFocus(QWidget* host) : QObject(host), m_host(host)
{
    host->installEventFilter(this);
}

bool KeyboardFocus::shown() const
{
    return m_fromKeys && m_host->hasFocus();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Any other reason, such as a click, clears the flag.
        m_fromKeys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    }
    return QObject::eventFilter(watched, event);
}
