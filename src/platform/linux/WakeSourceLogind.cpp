#include "platform/linux/WakeSourceLogind.h"

WakeSourceLogind::WakeSourceLogind(QObject* parent) : WakeSourceLogind(QDBusConnection::systemBus(), parent) {}

WakeSourceLogind::WakeSourceLogind(const QDBusConnection& bus, QObject* parent) : WakeSource(parent)
{
    // Naming the service makes the bus deliver only signals sent by the owner of logind's name.
    QDBusConnection connection = bus;
    m_listening = connection.isConnected() &&
                  connection.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                                     QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void WakeSourceLogind::prepareForSleep(bool start)
{
    if (!start)
        emit woke();
}
