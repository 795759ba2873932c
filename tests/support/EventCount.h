#pragma once

#include <QEvent>
#include <QObject>

// Counts the events of one type that the objects it watches receive, letting each through.
class EventCount : public QObject
{
public:
    explicit EventCount(QEvent::Type type) : m_type(type) {}
    void watch(QObject* object) { object->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};
