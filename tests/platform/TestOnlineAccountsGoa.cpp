/*
 * Runs OnlineAccountsGoa against a private session bus, first with no accounts service on it and
 * then with a fake service serving five WebDAV-style accounts. The `found` helper turns the
 * asynchronous `find` callback into a return value. Password requests go through `password` with a
 * callback and are awaited with QTRY_VERIFY. The fake service records the arguments of the
 * password requests it receives, so the test can check what was asked.
 */
#include "platform/linux/OnlineAccountsGoa.h"
#include "support/FakeOnlineAccountsService.h"
#include "support/PrivateSessionBus.h"

#include <QTest>

namespace {

// Waits up to ten seconds for the callback; on timeout it returns a single account named "no
// answer", so a silent service fails the comparison instead of passing as an empty list.
QList<OnlineAccount> found(OnlineAccountsGoa& goa)
{
    std::optional<QList<OnlineAccount>> answer;
    goa.find([&](QList<OnlineAccount> accounts) { answer = accounts; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10'000))
        return {{QStringLiteral("no answer"), {}, {}, {}, {}}};
    return *answer;
}

} // namespace

class TestOnlineAccountsGoa : public QObject
{
    Q_OBJECT
private slots:
    // Of the accounts the service lists, the Nextcloud and ownCloud ones with files and a password are offered,
    // with their WebDAV address and user; their password is asked of the account, for its own password. Without
    // the service there is nothing to offer and no password, and no wait.
    void offersWebDavAccountsAndTheirPasswords()
    {
        PrivateSessionBus bus;
        const QString address = bus.start();
        if (address.isEmpty())
            QSKIP("dbus-daemon is not installed or did not start");
        // The "app" and "goa" connection names let each be closed separately at the end.
        const QDBusConnection app = QDBusConnection::connectToBus(address, "app");
        QVERIFY(app.isConnected());
        OnlineAccountsGoa goa(app);
        // No service is registered on the bus yet, so the search answers with an empty list.
        QCOMPARE(found(goa), QList<OnlineAccount>());
        std::optional<std::optional<QString>> password;
        goa.password({"/org/gnome/OnlineAccounts/Accounts/account_1", {}, {}, {}, {}},
                     [&](std::optional<QString> p) { password = p; });
        QTRY_VERIFY(password.has_value());
        QCOMPARE(*password, std::nullopt);

        FakeOnlineAccountsService service;
        service.accounts = {
            FakeOnlineAccountsService::webDav("1", "nextcloud", "bob", "davs://cloud.example.com/remote.php/webdav/",
                                              "app-pass-1"),
            FakeOnlineAccountsService::webDav("2", "owncloud", "al", "dav://127.0.0.1:8080/remote.php/webdav/", ""),
            FakeOnlineAccountsService::webDav("3", "google", "carol", "davs://google.example/", "x"),
            FakeOnlineAccountsService::webDav("4", "nextcloud", "dan", "davs://files-off.example/", "x"),
            FakeOnlineAccountsService::webDav("5", "owncloud", "eve", "davs://no-password.example/", "x"),
        };
        // Index 3 ("dan") loses its Files interface and index 4 ("eve") loses PasswordBased; with
        // the "google" provider also excluded, only accounts 1 and 2 should remain.
        service.accounts[3].interfaces.remove("org.gnome.OnlineAccounts.Files");
        service.accounts[4].interfaces.remove("org.gnome.OnlineAccounts.PasswordBased");
        QVERIFY(service.serve(QDBusConnection::connectToBus(address, "goa")));

        const QList<OnlineAccount> accounts = found(goa);
        // The dav and davs schemes come back as http and https, and each display label is the user
        // and host joined by "@".
        const QList<OnlineAccount> expected{
            {"/org/gnome/OnlineAccounts/Accounts/account_2", "ownCloud", "al@127.0.0.1",
             QUrl("http://127.0.0.1:8080/remote.php/webdav/"), "al"},
            {"/org/gnome/OnlineAccounts/Accounts/account_1", "Nextcloud", "bob@cloud.example.com",
             QUrl("https://cloud.example.com/remote.php/webdav/"), "bob"},
        };
        QCOMPARE(accounts, expected);

        password.reset();
        goa.password(accounts.at(1), [&](std::optional<QString> p) { password = p; });
        QTRY_VERIFY(password.has_value());
        QCOMPARE(*password, std::optional<QString>("app-pass-1"));
        // Exactly one request has reached the service so far, and its argument was an empty
        // string.
        QCOMPARE(service.passwordsAsked, QStringList{QString()});
        // The service has no password for this one.
        password.reset();
        goa.password(accounts.at(0), [&](std::optional<QString> p) { password = p; });
        QTRY_VERIFY(password.has_value());
        // Account 2 was served with an empty password, which is reported as no password.
        QCOMPARE(*password, std::nullopt);
        QDBusConnection::disconnectFromBus("goa");
        QDBusConnection::disconnectFromBus("app");
    }
};

QTEST_GUILESS_MAIN(TestOnlineAccountsGoa)
#include "TestOnlineAccountsGoa.moc"
