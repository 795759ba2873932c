#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>

// A session's StatusNotifierWatcher, as a panel's tray runs it: it keeps the names items register with, and
// says whether a tray host has registered.
class FakeStatusNotifierWatcher final : public QDBusVirtualObject
{
public:
    static constexpr auto kService = "org.kde.StatusNotifierWatcher";
    static constexpr auto kPath = "/StatusNotifierWatcher";

    explicit FakeStatusNotifierWatcher(QDBusConnection bus) : m_bus(std::move(bus)) {}
    ~FakeStatusNotifierWatcher() override { stop(); }

    bool serve() { return m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kService); }
    void stop()
    {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
    }

    // The names given to RegisterStatusNotifierItem, in order.
    QStringList registered;
    bool hostRegistered = false;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
            registered << message.arguments().value(0).toString();
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("Get") &&
            message.arguments().value(1).toString() == QLatin1String("IsStatusNotifierHostRegistered")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
            return true;
        }
        return false;
    }

private:
    QDBusConnection m_bus;
};
