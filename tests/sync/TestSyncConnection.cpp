#include "base/Defaults.h"
#include "support/DavServer.h"
#include "support/FakeScheduler.h"
#include "support/TestDirs.h"
#include "sync/SecretStore.h"
#include "sync/SyncConnection.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A keyring in memory that answers later, as the Secret Service does.
class MemoryKeyring final : public SecretStore
{
public:
    QHash<QString, QString> secrets;
    bool refuses = false;

    void lookup(const QString& location, std::function<void(std::optional<QString>)> answer) override
    {
        const auto found = secrets.constFind(location);
        std::optional<QString> password = found == secrets.cend() ? std::nullopt : std::optional<QString>(*found);
        QMetaObject::invokeMethod(
            qApp, [answer, password] { answer(password); }, Qt::QueuedConnection);
    }
    void store(const QString& location, const QString& password, std::function<void(bool)> answer) override
    {
        if (!refuses)
            secrets.insert(location, password);
        QMetaObject::invokeMethod(
            qApp, [answer, ok = !refuses] { answer(ok); }, Qt::QueuedConnection);
    }
};

// One launch of the application's sync: defaults in a file, an engine and its connection.
struct Launch
{
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Defaults defaults;
    SyncStatus status;
    SyncEngine engine;
    SyncConnection connection;

    Launch(const TestDir& home, MemoryKeyring& keyring)
        : defaults(home.file("settings.json")),
          engine(SyncEngine::Services{defaults, clock, scheduler, status, home.file("sync-engine.json")}),
          connection(defaults, engine, &keyring)
    {}
    bool settle()
    {
        scheduler.runDue();
        for (int i = 0; i < 2000 && status.working(); ++i)
            QTest::qWait(5);
        return !status.working();
    }
};

} // namespace

class TestSyncConnection : public QObject
{
    Q_OBJECT
private slots:
    // A WebDAV place: the password goes to the keyring and never into the settings file; after a relaunch the
    // stored place with the keyring's password syncs with the server.
    void webdavPasswordLivesInTheKeyring()
    {
        if (!DavServer::available())
            QSKIP("Apache with mod_dav is not installed; run scripts/setup");
        DavServer server;
        server.addUser("alice", "app-password-2");
        QVERIFY(server.start());
        TestDir home;
        MemoryKeyring keyring;
        SyncPlace place{SyncPlace::Kind::WebDav, server.url("/alice/"), "alice", {}};
        {
            Launch first(home, keyring);
            bool kept = false;
            QCOMPARE(first.connection.apply(place, "app-password-2", [&kept](bool ok) { kept = ok; }), std::nullopt);
            QTRY_VERIFY(kept);
            QVERIFY(first.engine.running());
            QVERIFY(first.settle());
            QCOMPARE(first.status.problem(), std::nullopt);
        }
        QCOMPARE(keyring.secrets.value(place.location()), QStringLiteral("app-password-2"));
        QVERIFY(!home.read("settings.json").contains("app-password-2"));
        QVERIFY(!home.read("sync-engine.json").contains("app-password-2"));

        Launch again(home, keyring);
        bool restored = false;
        again.connection.restore([&] {
            restored = true;
            again.engine.start();
        });
        QVERIFY(!again.engine.entitled()); // the keyring has not answered yet
        QTRY_VERIFY(restored);
        QVERIFY(again.engine.running());
        QVERIFY(again.settle());
        QCOMPARE(again.status.problem(), std::nullopt);
        QCOMPARE(again.connection.place(), place);
    }

    // A folder place syncs at once, and a keyring that refuses the password is said, not hidden.
    void folderPlaceAndRefusingKeyring()
    {
        TestDir home;
        TestDir synced;
        MemoryKeyring keyring;
        Launch launch(home, keyring);
        QCOMPARE(launch.connection.apply({SyncPlace::Kind::Folder, {}, {}, synced.path()}, {}), std::nullopt);
        QVERIFY(launch.settle());
        QCOMPARE(launch.status.problem(), std::nullopt);
        QVERIFY(QFileInfo(synced.path() + "/Brambin").isDir());

        keyring.refuses = true;
        bool answered = false;
        bool kept = true;
        QCOMPARE(launch.connection.apply({SyncPlace::Kind::WebDav, QUrl("https://cloud.example.com/dav/"), "bob", {}},
                                         "pw", [&](bool ok) { answered = true, kept = ok; }),
                 std::nullopt);
        QTRY_VERIFY(answered);
        QVERIFY(!kept);
    }

    // A new place chosen while the old one has not answered a request: the choice does not wait for that
    // request, and whatever the old place answers later reaches neither the status nor the library.
    void newPlaceLeavesTheOldRequestBehind()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TestDir home;
        TestDir synced;
        MemoryKeyring keyring;
        Launch launch(home, keyring);
        const QUrl address(QStringLiteral("http://127.0.0.1:%1/dav/").arg(silent.serverPort()));
        QCOMPARE(launch.connection.apply({SyncPlace::Kind::WebDav, address, "bob", {}}, "pw"), std::nullopt);
        launch.scheduler.runDue();
        QTRY_VERIFY(silent.hasPendingConnections());
        QTcpSocket* held = silent.nextPendingConnection();
        QTRY_VERIFY(held->bytesAvailable() > 0);

        QElapsedTimer choosing;
        choosing.start();
        QCOMPARE(launch.connection.apply({SyncPlace::Kind::Folder, {}, {}, synced.path()}, {}), std::nullopt);
        // Far under the request's 30 s time-out, which the old place's worker once waited out.
        QCOMPARE_LT(choosing.elapsed(), 5'000);

        // The old place answers now: a refusal that must not show as the new place's problem.
        if (held->state() == QAbstractSocket::ConnectedState) {
            held->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            held->disconnectFromHost();
        }
        QTRY_COMPARE(held->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(launch.settle());
        QTest::qWait(100); // time for a late answer to arrive, if it were still taken
        QCOMPARE(launch.status.problem(), std::nullopt);
        QVERIFY(QFileInfo(synced.path() + "/Brambin").isDir());
        QVERIFY(!silent.hasPendingConnections());
    }

    void refusedEntries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem");
        const int dav = int(SyncPlace::Kind::WebDav);
        const int folder = int(SyncPlace::Kind::Folder);
        QTest::newRow("plain http elsewhere")
            << dav << "http://cloud.example.com/dav/"
            << "bob"
            << "pw"
            << ""
            << "Brambin syncs only over https://, so your password and links stay private.";
        QTest::newRow("no address") << dav << ""
                                    << "bob"
                                    << "pw"
                                    << ""
                                    << "Enter the full address of your WebDAV folder, starting with https://";
        QTest::newRow("no user") << dav << "https://cloud.example.com/dav/"
                                 << ""
                                 << "pw"
                                 << ""
                                 << "Enter your user name.";
        QTest::newRow("no password") << dav << "https://cloud.example.com/dav/"
                                     << "bob"
                                     << ""
                                     << ""
                                     << "Enter the app password.";
        QTest::newRow("relative folder") << folder << ""
                                         << ""
                                         << ""
                                         << "Sync"
                                         << "Choose the folder your sync tool copies.";
        QTest::newRow("missing folder") << folder << ""
                                        << ""
                                        << ""
                                        << "/no/such/folder"
                                        << "The sync folder is missing: /no/such/folder";
    }
    // An entry that cannot work is refused with its reason, and nothing of it is kept.
    void refusedEntries()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        TestDir home;
        MemoryKeyring keyring;
        Launch launch(home, keyring);
        const SyncPlace place{SyncPlace::Kind(kind), QUrl(address), user, folder};
        QCOMPARE(launch.connection.apply(place, password), std::optional<QString>(problem));
        QCOMPARE(launch.connection.place(), SyncPlace());
        QVERIFY(!launch.engine.entitled());
        QVERIFY(keyring.secrets.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSyncConnection)
#include "TestSyncConnection.moc"
