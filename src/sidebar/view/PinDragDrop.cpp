/*
 * Turns one pinned link's view into a drag source and a drop target by filtering the view's own
 * events. A left press records where it happened. A move past the platform's drag distance, with
 * the left button still held, starts a drag whose text comes from PinReorder::payload; the grabbed
 * image hangs from the press point. Drag enter and move are accepted when they carry text. A drop
 * hands that text to PinReorder::drop with this view's link as the target. setEnabled turns both
 * halves off, including the view's acceptance of drops.
 */
#include "sidebar/view/PinDragDrop.h"

#include "sidebar/PinReorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

PinDragDrop::PinDragDrop(QWidget* view, Pins& pins, const SavedLink& link)
    : QObject(view), m_view(view), m_pins(pins), m_link(link)
{
    // A filter rather than a subclass lets any widget take part, and parenting to the view makes
    // the helper go with it.
    view->installEventFilter(this);
    view->setAcceptDrops(true);
}

void PinDragDrop::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_view)
        m_view->setAcceptDrops(enabled);
}

bool PinDragDrop::dropped(const QMimeData& mime)
{
    if (!m_enabled)
        return false;
    // Mime data without text becomes an empty list, which the reorder rule judges like any other
    // payload.
    const QStringList strings = mime.hasText() ? QStringList{mime.text()} : QStringList{};
    return PinReorder::drop(m_pins, strings, m_link);
}

QMimeData* PinDragDrop::dragData() const
{
    auto* mime = new QMimeData;
    mime->setText(PinReorder::payload(m_link));
    return mime;
}

void PinDragDrop::startDrag()
{
    auto* drag = new QDrag(m_view);
    drag->setMimeData(dragData());
    drag->setPixmap(m_view->grab());
    // The press point keeps the grabbed image under the pointer where it was caught. Clearing it
    // afterwards stops later moves from starting a second drag.
    drag->setHotSpot(*m_pressedAt);
    m_pressedAt.reset();
    // exec returns only when the drag ends. It offers move or copy, with move as the default.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // The release ended the drag, not the press: the button must not think it is still held.
    if (auto* button = qobject_cast<QAbstractButton*>(m_view.data()))
        button->setDown(false);
}

bool PinDragDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_enabled || watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left press leaves an anchor, so other buttons never start a drag.
        if (mouse->button() == Qt::LeftButton)
            m_pressedAt = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressedAt.reset();
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_pressedAt && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            startDrag();
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasText())
            drag->acceptProposedAction();
        // Both are consumed even without text; an event that is not accepted leaves the drag
        // refused over this view.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The drop counts as accepted only when the reorder rule took it; otherwise the source
        // sees it ignored.
        if (dropped(*drop->mimeData()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
