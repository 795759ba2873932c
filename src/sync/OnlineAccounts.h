#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// A WebDAV account the desktop knows already (a Nextcloud or ownCloud account in its Online Accounts), which
// the place form offers so that the user need not type it.
struct OnlineAccount
{
    QString key;      // how the desktop names the account, to ask for its password
    QString provider; // "Nextcloud", "ownCloud"
    QString name;     // as the desktop shows it: "bob@cloud.example.com"
    QUrl address;     // the account's files over WebDAV (https://, or http:// as the desktop has it)
    QString user;

    friend bool operator==(const OnlineAccount&, const OnlineAccount&) = default;
};

// The desktop's Online Accounts. Answers arrive on the main thread, later; an unreachable service answers no
// accounts and no password.
class OnlineAccounts
{
public:
    virtual ~OnlineAccounts() = default;

    virtual void find(std::function<void(QList<OnlineAccount>)> answer) = 0;
    // The account's password, or nothing when the desktop does not give it.
    virtual void password(const OnlineAccount& account, std::function<void(std::optional<QString>)> answer) = 0;
};
