#pragma once

#include "sync/OnlineAccounts.h"

#include <QDBusConnection>

// GNOME Online Accounts over its D-Bus service: the accounts its object manager lists whose provider is
// Nextcloud or ownCloud and that have files (a WebDAV address) and a password. The password is asked of the
// account itself when the user picks it, never kept here.
class OnlineAccountsGoa final : public OnlineAccounts
{
public:
    static constexpr auto kService = "org.gnome.OnlineAccounts";
    static constexpr auto kPath = "/org/gnome/OnlineAccounts";
    static constexpr auto kAccount = "org.gnome.OnlineAccounts.Account";
    static constexpr auto kFiles = "org.gnome.OnlineAccounts.Files";
    static constexpr auto kPasswordBased = "org.gnome.OnlineAccounts.PasswordBased";

    // On the session bus; tests hand in a bus of their own.
    OnlineAccountsGoa();
    explicit OnlineAccountsGoa(const QDBusConnection& bus);

    void find(std::function<void(QList<OnlineAccount>)> answer) override;
    void password(const OnlineAccount& account, std::function<void(std::optional<QString>)> answer) override;

    // The WebDAV address of an account's files as the service gives it ("davs://host/remote.php/webdav/").
    static QUrl webDavAddress(const QString& filesUri);

private:
    QDBusConnection m_bus;
};
