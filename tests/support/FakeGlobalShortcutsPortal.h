/*
 * Serves a scripted GlobalShortcuts portal on a test bus. serve() registers it for the portal path
 * and everything below it, and handleMessage() answers session creation, binding, listing, session
 * closing and property reads, recording what was asked in its public lists. Every bind or list
 * result reports one shortcut, "pluck", bound to `assigned`, whatever was requested. activate()
 * and change() let a test send the portal's signals later. registerTypes() has to run before
 * serving, since replies and signals carry shortcut lists.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>

// One shortcut as the portal speaks of it: (sa{sv}).
struct FakePortalShortcut
{
    QString id;
    QVariantMap properties;
};

// Writes one shortcut as a D-Bus structure of its id, then its property map; the reader below
// takes them back in the same order.
inline QDBusArgument& operator<<(QDBusArgument& argument, const FakePortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakePortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Lets the shortcut, and lists of it, travel inside QVariant for qDBusRegisterMetaType and
// QVariant::fromValue.
Q_DECLARE_METATYPE(FakePortalShortcut)

// The desktop portal's GlobalShortcuts interface as xdg-desktop-portal serves it: every request is answered
// with its handle at once and with a Response signal on that handle; the desktop assigns `assigned` to
// whatever is bound.
class FakeGlobalShortcutsPortal final : public QDBusVirtualObject
{
public:
    static constexpr auto kService = "org.freedesktop.portal.Desktop";
    static constexpr auto kPath = "/org/freedesktop/portal/desktop";
    static constexpr auto kInterface = "org.freedesktop.portal.GlobalShortcuts";

    explicit FakeGlobalShortcutsPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    static void registerTypes()
    {
        qDBusRegisterMetaType<FakePortalShortcut>();
        qDBusRegisterMetaType<QList<FakePortalShortcut>>();
    }
    // Takes the portal's name and its objects (the sessions below it among them) on its connection.
    bool serve()
    {
        // SubPath delivers messages for the session objects under kPath here too, which is how
        // Close reaches handleMessage; the service name is claimed only once the object has
        // registered.
        return m_bus.registerVirtualObject(kPath, this, QDBusConnection::SubPath) && m_bus.registerService(kService);
    }
    void stop()
    {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
    }

    QString assigned = QStringLiteral("Ctrl+D");
    QStringList sessions;           // every session opened, in order
    QStringList closed;             // every session closed
    QStringList preferred;          // every preferred trigger asked for
    QStringList preferredAtSession; // every preferred trigger a session was made with
    QStringList boundIds;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        // Any property Get is answered with the unsigned value 1, whatever property was named.
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == "Get") {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == "Close") {
            closed << message.path();
            connection.send(message.createReply());
            return true;
        }
        if (member == "CreateSession") {
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(0));
            // A caller with unique name ":1.42" and token "s1" gets
            // /org/freedesktop/portal/desktop/session/1_42/s1.
            const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/") + sender(message) +
                                    QLatin1Char('/') + options.value("session_handle_token").toString();
            sessions << session;
            QList<FakePortalShortcut> shortcuts;
            // The shortcuts option may be absent, and then nothing is recorded here.
            if (options.value("shortcuts").canConvert<QDBusArgument>())
                options.value("shortcuts").value<QDBusArgument>() >> shortcuts;
            for (const FakePortalShortcut& shortcut : std::as_const(shortcuts))
                preferredAtSession << shortcut.id + QLatin1Char('=') +
                                          shortcut.properties.value("preferred_trigger").toString();
            answer(message, connection, options, {{"session_handle", session}});
            return true;
        }
        if (member == "BindShortcuts") {
            QList<FakePortalShortcut> shortcuts;
            // BindShortcuts carries the shortcuts at argument 1 and its options at argument 3,
            // while ListShortcuts carries its options at argument 1.
            arguments.value(1).value<QDBusArgument>() >> shortcuts;
            for (const FakePortalShortcut& shortcut : std::as_const(shortcuts)) {
                boundIds << shortcut.id;
                preferred << shortcut.properties.value("preferred_trigger").toString();
            }
            answer(message, connection, qdbus_cast<QVariantMap>(arguments.value(3)),
                   {{"shortcuts", QVariant::fromValue(current())}});
            return true;
        }
        if (member == "ListShortcuts") {
            answer(message, connection, qdbus_cast<QVariantMap>(arguments.value(1)),
                   {{"shortcuts", QVariant::fromValue(current())}});
            return true;
        }
        return false;
    }

    void activate(const QString& session, const QString& id)
    {
        // Sent from the portal path with a zero timestamp and empty options.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "Activated");
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
        m_bus.send(signal);
    }
    void change(const QString& session, const QString& description)
    {
        // Set before the signal is built, so the signal and every later bind or list reply carry
        // the new description.
        assigned = description;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "ShortcutsChanged");
        signal << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(current());
        m_bus.send(signal);
    }

private:
    static QString sender(const QDBusMessage& message)
    {
        return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    }
    QList<FakePortalShortcut> current() const
    {
        return {{QStringLiteral("pluck"), {{"description", "Pluck"}, {"trigger_description", assigned}}}};
    }
    void answer(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options,
                const QVariantMap& results)
    {
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender(message) +
                                QLatin1Char('/') + options.value("handle_token").toString();
        // The reply with the request handle goes out before the Response signal on that handle,
        // both on the caller's connection.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
        // Response code 0 reports success.
        response << uint(0) << results;
        connection.send(response);
    }

    // Used for registration and for the signals sent by activate() and change(); replies go on the
    // connection each message came in on.
    QDBusConnection m_bus;
};
