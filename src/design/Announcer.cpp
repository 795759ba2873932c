#include "design/Announcer.h"

#include "design/AccessibleFactory.h"

#include <QEvent>

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    installAccessibleFactory<Announcer, RoleAccessible<QAccessible::Notification>>();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    hide();
}

void Announcer::say(const QString& name, const QString& description)
{
    // The name comes before the showing: a reader asks for it the moment it hears of the notification.
    setAccessibleName(name);
    setAccessibleDescription(description);
    if (name.isEmpty())
        hide();
    else if (isHidden())
        show();
    else
        showAgain(this);
}

void Announcer::keepSaying(const QString& name, const QString& description)
{
    if (name == accessibleName() && description == accessibleDescription() && isHidden() == name.isEmpty())
        return;
    say(name, description);
}

void Announcer::showAgain(QWidget* widget)
{
    // A reader hears a notification as it shows; one that stays and says something new shows again.
    if (!widget->isVisible())
        return;
    widget->hide();
    widget->show();
}

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    // A reader finds an object of no size nowhere on screen: it keeps its parent's size.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
