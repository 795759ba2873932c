/*
 * Keeps a transparent sibling just below a control in the same parent, grown by the margin on
 * every side, and lets a callback paint the control's shadow or glow into it. The control's move,
 * resize, show, hide, parent and stacking events each call follow(), which reparents, re-places,
 * re-shows and restacks the halo.
 */
#include "design/controls/Halo.h"

#include <QEvent>
#include <QPainter>

Halo::Halo(QWidget* control, int margin, Paint paint)
    : QWidget(control->parentWidget()), m_control(control), m_margin(margin), m_paint(std::move(paint))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    control->installEventFilter(this);
    // Made before the control has a parent it is a hidden window of its own; it goes with its control.
    connect(control, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

void Halo::follow()
{
    if (!m_control)
        return;
    // When the control moves to another parent, the halo moves with it.
    if (parentWidget() != m_control->parentWidget())
        setParent(m_control->parentWidget());
    if (!parentWidget()) {
        hide();
        return;
    }
    // With a margin of 8, a 100 by 30 control at (10, 20) gets a halo at (2, 12) that is 116 by
    // 46.
    setGeometry(m_control->geometry().adjusted(-m_margin, -m_margin, m_margin, m_margin));
    setVisible(m_control->isVisibleTo(parentWidget()));
    // Restacked on every follow(), so the halo stays under its control even after the control is
    // raised.
    stackUnder(m_control);
    update();
}

bool Halo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        follow();
        break;
    default:
        break;
    }
    // Events are only observed here; the control still receives all of them.
    return QWidget::eventFilter(watched, event);
}

void Halo::paintEvent(QPaintEvent*)
{
    if (!m_control)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_paint(painter, QRectF(m_margin, m_margin, m_control->width(), m_control->height()));
}
