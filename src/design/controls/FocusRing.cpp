/*
 * Installs an application-wide filter that handles each FocusIn by deleting the previous ring and
 * then, when the focus came by Tab or Backtab, laying a new FocusRing over the focused widget
 * unless drawsItsOwn() excludes it. Each ring is a child covering its control: it follows the
 * control's resizes and deletes itself when the control loses focus. The watcher holds the current
 * ring through a QPointer, so a ring that has already deleted itself leaves a null pointer behind.
 */
#include "design/controls/FocusRing.h"

#include "design/Look.h"
#include "design/controls/KeyboardFocus.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Shapes.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace {

// Whether the control shows its focus itself.
bool drawsItsOwn(const QWidget* control)
{
    // Windows, widgets with a direct KeyboardFocus child, line edits, scroll areas, spin boxes and
    // combo boxes are all left without a ring.
    return control->isWindow() || control->findChild<KeyboardFocus*>(QString(), Qt::FindDirectChildrenOnly) ||
           qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractScrollArea*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QComboBox*>(control);
}

// Watches where the focus goes for the whole application and puts the ring there.
class FocusWatcher final : public QObject
{
public:
    using QObject::QObject;

    QPointer<FocusRing> ring;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The ring of the last control goes with it (it was its child).
            delete ring;
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !drawsItsOwn(widget))
                ring = new FocusRing(widget);
        }
        // The event always passes on, so the focused widget still receives its FocusIn.
        return false;
    }
};

QPointer<FocusWatcher> g_watcher;

} // namespace

void FocusRing::install()
{
    // A second call, or a call made before the application exists, returns without doing anything.
    if (g_watcher || !qApp)
        return;
    g_watcher = new FocusWatcher(qApp);
    qApp->installEventFilter(g_watcher);
}

FocusRing::FocusRing(QWidget* control) : QWidget(control)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
    // Raised above the control's other children, so the ring is not covered by them.
    raise();
    show();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::FocusOut)
            deleteLater();
    }
    return false;
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    // Corners are at most 9 and at most half the shorter side: a 30 by 14 control gets a radius of
    // 7.
    const double radius = std::min(9.0, std::min(area.width(), area.height()) / 2);
    RowPaint::focusRing(painter, Shapes::rounded(area, radius), Look(this));
}
