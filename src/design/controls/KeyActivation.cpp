#include "design/controls/KeyActivation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QVariant>

namespace {

constexpr auto kKeepsReturn = "keepsReturn";
constexpr auto kHome = "keyboardHome";

bool takesFocus(const QWidget* widget, const QWidget* region)
{
    return widget && region->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

bool returnKeptAbove(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kKeepsReturn).toBool())
            return true;
    return false;
}

class ReturnPresses final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        Qt::KeyboardModifiers held = key->modifiers();
        held.setFlag(Qt::KeypadModifier, false);
        if (held != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible() || returnKeptAbove(button))
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

ReturnPresses* g_filter = nullptr;

void collect(QWidget* widget, QList<QWidget*>& stops, QSet<QWidget*>& seen);

void collectLayout(QLayout* layout, QList<QWidget*>& stops, QSet<QWidget*>& seen)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            collect(widget, stops, seen);
        else if (QLayout* inner = item->layout())
            collectLayout(inner, stops, seen);
    }
}

void collect(QWidget* widget, QList<QWidget*>& stops, QSet<QWidget*>& seen)
{
    if (widget->isWindow() || seen.contains(widget))
        return;
    seen.insert(widget);
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        stops.append(widget);
    if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget())
        collect(area->widget(), stops, seen);
    if (QLayout* layout = widget->layout())
        collectLayout(layout, stops, seen);
    for (QObject* child : widget->children())
        if (auto* inner = qobject_cast<QWidget*>(child))
            collect(inner, stops, seen);
}

} // namespace

namespace KeyActivation {

void orderByLayout(QWidget* area)
{
    QList<QWidget*> stops;
    QSet<QWidget*> seen{area};
    if (QLayout* layout = area->layout())
        collectLayout(layout, stops, seen);
    for (QObject* child : area->children())
        if (auto* inner = qobject_cast<QWidget*>(child))
            collect(inner, stops, seen);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void install()
{
    if (g_filter || !qApp)
        return;
    g_filter = new ReturnPresses(qApp);
    qApp->installEventFilter(g_filter);
}

void keepReturn(QWidget* area)
{
    area->setProperty(kKeepsReturn, true);
}

void markHome(QWidget* widget)
{
    widget->setProperty(kHome, true);
}

QWidget* focusIn(QWidget* region, QWidget* last)
{
    if (!region || !region->isVisible())
        return nullptr;
    if (takesFocus(last, region))
        return last;
    QWidget* first = nullptr;
    for (QWidget* w = region->nextInFocusChain(); w && w != region; w = w->nextInFocusChain()) {
        if (!takesFocus(w, region))
            continue;
        if (w->property(kHome).toBool())
            return w;
        if (!first)
            first = w;
    }
    return first;
}

QWidget* nextRegion(const QList<QWidget*>& regions, const QWidget* focus, bool forward)
{
    const qsizetype count = regions.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < count; ++i)
        if (focus && regions.at(i) && (regions.at(i) == focus || regions.at(i)->isAncestorOf(focus)))
            at = i;
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype i =
            at < 0 ? (forward ? step - 1 : count - step) : (at + (forward ? step : count - step)) % count;
        QWidget* region = regions.at(i);
        if (i != at && focusIn(region, nullptr))
            return region;
    }
    return nullptr;
}

} // namespace KeyActivation
