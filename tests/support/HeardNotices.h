#pragma once

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

// What a screen reader that speaks notifications as they show (Orca) would say, in order, while this lives:
// every object of the role notification that comes on screen, as its name, followed by " · " and its
// description when it has one. An alert or any other object that shows says nothing, as with Orca. A widget
// coming on screen is when Qt tells assistive technology that it shows; the desktop's own showing of a window
// again (spontaneous) tells nothing.
class HeardNotices : public QObject
{
public:
    HeardNotices() { qApp->installEventFilter(this); }
    ~HeardNotices() override { qApp->removeEventFilter(this); }

    QStringList said;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
        if (!shown || shown->role() != QAccessible::Notification)
            return false;
        QString text = shown->text(QAccessible::Name);
        if (const QString more = shown->text(QAccessible::Description); !more.isEmpty())
            text += QStringLiteral(" · ") + more;
        said.append(text);
        return false;
    }
};
