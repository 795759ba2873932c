#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>

// GNOME Online Accounts' D-Bus service as a script: the accounts its object manager lists, each with its
// interfaces' properties, and the passwords it gives. The real daemon cannot run without a desktop session, so
// the tests serve this on a private session bus.
class FakeOnlineAccountsService final : public QDBusVirtualObject
{
public:
    using Interfaces = QMap<QString, QVariantMap>;
    static constexpr auto kService = "org.gnome.OnlineAccounts";
    static constexpr auto kPath = "/org/gnome/OnlineAccounts";

    struct Account
    {
        QString path;
        Interfaces interfaces;
        QString password; // empty: GetPassword fails
    };
    QList<Account> accounts;
    QStringList passwordsAsked; // the ids GetPassword was called with

    // A Nextcloud or ownCloud account as the service lists one, with files and a password.
    static Account webDav(const QString& number, const QString& type, const QString& identity, const QString& uri,
                          const QString& password)
    {
        const QString host = QUrl(uri).host();
        return {QStringLiteral("/org/gnome/OnlineAccounts/Accounts/account_%1").arg(number),
                {{QStringLiteral("org.gnome.OnlineAccounts.Account"),
                  {{QStringLiteral("ProviderType"), type},
                   {QStringLiteral("ProviderName"), type == QLatin1String("nextcloud") ? "Nextcloud" : "ownCloud"},
                   {QStringLiteral("Id"), QStringLiteral("account_%1").arg(number)},
                   {QStringLiteral("Identity"), identity},
                   {QStringLiteral("PresentationIdentity"), identity + u'@' + host},
                   {QStringLiteral("FilesDisabled"), false}}},
                 {QStringLiteral("org.gnome.OnlineAccounts.Files"),
                  {{QStringLiteral("Uri"), uri}, {QStringLiteral("AcceptSslErrors"), false}}},
                 {QStringLiteral("org.gnome.OnlineAccounts.PasswordBased"), {}}},
                password};
    }

    // Serves the service on `bus`; false when the bus refused.
    bool serve(QDBusConnection bus)
    {
        qDBusRegisterMetaType<Interfaces>();
        return bus.registerVirtualObject(QLatin1String(kPath), this, QDBusConnection::SubPath) &&
               bus.registerService(QLatin1String(kService));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("GetManagedObjects") && message.path() == QLatin1String(kPath)) {
            QDBusArgument objects;
            objects.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<Interfaces>());
            for (const Account& account : accounts) {
                objects.beginMapEntry();
                objects << QDBusObjectPath(account.path) << account.interfaces;
                objects.endMapEntry();
            }
            objects.endMap();
            connection.send(message.createReply(QVariant::fromValue(objects)));
            return true;
        }
        if (message.member() == QLatin1String("GetPassword")) {
            passwordsAsked.append(message.arguments().value(0).toString());
            for (const Account& account : accounts) {
                if (account.path == message.path() && !account.password.isEmpty()) {
                    connection.send(message.createReply(account.password));
                    return true;
                }
            }
            connection.send(message.createErrorReply(QStringLiteral("org.gnome.OnlineAccounts.Error.Failed"),
                                                     QStringLiteral("No credentials found in the keyring")));
            return true;
        }
        return false;
    }
};
