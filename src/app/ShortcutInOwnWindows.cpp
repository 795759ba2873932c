#include "app/ShortcutInOwnWindows.h"

#include "capture/CaptureController.h"
#include "capture/ShortcutRecorder.h"

#include <QApplication>
#include <QKeyEvent>

ShortcutInOwnWindows::ShortcutInOwnWindows(CaptureController& capture, QObject* parent)
    : QObject(parent), m_capture(capture)
{
    qApp->installEventFilter(this);
}

ShortcutInOwnWindows::~ShortcutInOwnWindows()
{
    qApp->removeEventFilter(this);
}

bool ShortcutInOwnWindows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    if (m_capture.shortcutSetByDesktop() || m_capture.shortcutProblem())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!ShortcutRecorder::fromKey(key->key(), key->modifiers(), key->text()).is(m_capture.shortcut()))
        return false;
    // Taken before a text field's own use of the keys (Ctrl+D deletes forward there), as the shortcut is in
    // the browser's fields.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // A key held down answers once.
    if (!key->isAutoRepeat())
        m_capture.captureFrontTab();
    return true;
}
