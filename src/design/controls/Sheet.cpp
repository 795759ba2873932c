#include "design/controls/Sheet.h"

#include "design/ControlStyles.h"
#include "design/Look.h"
#include "design/controls/SheetHost.h"
#include "design/effects/Shapes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

Sheet::Sheet(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

Sheet::~Sheet() = default;

void Sheet::open()
{
    if (m_open)
        return;
    m_open = true;
    m_answered = false;
    if (QWidget* home = parentWidget())
        SheetHost::of(home)->present(this);
    else
        show(); // no window to belong to: it stands alone
}

void Sheet::done(int result)
{
    if (m_answered)
        return;
    m_answered = true;
    m_result = result;
    if (m_open) {
        m_open = false;
        if (SheetHost* host = SheetHost::find(this))
            host->dismiss(this);
    }
    hide();
    emit finished(result);
    if (result == Accepted)
        emit accepted();
    else
        emit rejected();
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

bool Sheet::focusNextPrevChild(bool next)
{
    if (!m_open)
        return QWidget::focusNextPrevChild(next);
    // Tab and Shift+Tab go round the sheet's own controls, in the focus chain's order, and never leave it for
    // the window under it.
    QList<QWidget*> stops;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled() &&
            !w->focusProxy())
            stops.append(w);
    }
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Sheet::paintPanel(QPainter& painter, const Look& look) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shapes::rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DS::Style::sheet.radius);
    painter.fillPath(shape, look(DS::panel));
    painter.setPen(QPen(look(DS::line), 1));
    painter.drawPath(shape);
    painter.restore();
}

void Sheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPanel(painter, Look(this));
}

void Sheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Sheet::closeEvent(QCloseEvent* event)
{
    // close() answers like Cancel.
    if (!m_answered)
        done(Rejected);
    event->accept();
}

bool Sheet::event(QEvent* event)
{
    // Keys pressed in the sheet are the sheet's: the window's shortcuts do not fire under it.
    if (event->type() == QEvent::ShortcutOverride && m_open) {
        event->accept();
        return true;
    }
    // Drawn inside its window, a sheet has no title bar to carry its title; a screen reader names it by it.
    if (event->type() == QEvent::WindowTitleChange)
        setAccessibleName(windowTitle());
    return QWidget::event(event);
}
