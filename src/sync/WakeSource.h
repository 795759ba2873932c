#pragma once

#include <QObject>

// Tells when the machine woke from sleep. The platform layer implements it; the application turns it into
// AppActivity's didWake.
class WakeSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void woke();
};
