#include "design/controls/KeyActivation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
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

// Where a widget's keyboard stands, in its own coordinates: the point Qt's own keyboard menus use. A widget that
// holds several items answers the item the keyboard is on.
QPoint keyboardPoint(const QWidget* widget)
{
    return widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

class ControlKeys final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu)
            return platformMenu(static_cast<QContextMenuEvent*>(event));
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (menuKey(*key))
            return openMenu(static_cast<QWidget*>(watched), *key);
        return pressReturn(watched, *key);
    }

private:
    static bool menuKey(const QKeyEvent& key)
    {
        Qt::KeyboardModifiers held = key.modifiers();
        held.setFlag(Qt::KeypadModifier, false);
        return key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && held == Qt::ShiftModifier);
    }

    // X11's Qt turns the Menu key into a context menu of its own before the key itself, placed at the focused
    // widget's middle, which in a list is some other row; Shift+F10 it leaves alone, and on Wayland and under an
    // input method neither comes. So the keys open the menu here, and the window system's copy is dropped.
    static bool platformMenu(const QContextMenuEvent* menu)
    {
        return menu->spontaneous() && menu->reason() == QContextMenuEvent::Keyboard;
    }

    static bool openMenu(QWidget* widget, const QKeyEvent& key)
    {
        if (qobject_cast<QMenu*>(widget))
            return false;
        // A held key opens once.
        if (!key.isAutoRepeat()) {
            const QPoint at = keyboardPoint(widget);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key.modifiers());
            QApplication::sendEvent(widget, &menu);
        }
        return true;
    }

    static bool pressReturn(QObject* watched, const QKeyEvent& key)
    {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        Qt::KeyboardModifiers held = key.modifiers();
        held.setFlag(Qt::KeypadModifier, false);
        if (held != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible() || returnKeptAbove(button))
            return false;
        // A held key presses once.
        if (!key.isAutoRepeat())
            button->click();
        return true;
    }
};

ControlKeys* g_filter = nullptr;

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
    g_filter = new ControlKeys(qApp);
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
        // A home is landed on even when Tab passes it by (a viewer's page, which hands the keys to what it shows).
        if (w->property(kHome).toBool() && region->isAncestorOf(w) && w->isVisible() && w->isEnabled())
            return w;
        if (takesFocus(w, region) && !first)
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
