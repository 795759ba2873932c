#pragma once

#include <QObject>

// Moments when the application should look for news: it became the active application, or the machine
// woke from sleep. The platform layer emits them; observers connect once and are never disconnected.
class AppActivity : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void becameActive();
    void didWake();
};
