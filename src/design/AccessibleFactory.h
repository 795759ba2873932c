#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

// Gives every `Widget` (and every class derived from it) the accessible interface `Interface`, made from the
// widget, the way Qt gives its own widgets theirs. Called from the widget's constructor; only the first call
// installs anything. Qt asks the factories with each class name of an object's class chain, most derived first,
// so a class with an interface of its own keeps it.
template <class Widget, class Interface> void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString& key, QObject* object) -> QAccessibleInterface* {
            if (key != QLatin1String(Widget::staticMetaObject.className()))
                return nullptr;
            auto* widget = qobject_cast<Widget*>(object);
            return widget ? new Interface(widget) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

// A painted widget read with a fixed role (an alert, a label), named and described by its accessible name and
// description as set on it.
template <QAccessible::Role kRole> class RoleAccessible : public QAccessibleWidget
{
public:
    explicit RoleAccessible(QWidget* widget) : QAccessibleWidget(widget, kRole) {}
};
