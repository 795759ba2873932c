#include "platform/linux/GlobalHotKeyPortal.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestGlobalHotKeyPortal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        // The portal's back ends as this test describes them, not as this machine has them.
        QVERIFY(m_backends.isValid());
        qputenv("XDG_DESKTOP_PORTAL_DIR", m_backends.path().toUtf8());
        FakeGlobalShortcutsPortal::registerTypes();
        m_address = m_sessionBus.start();
        QVERIFY(!m_address.isEmpty());
        m_portalThread.start();
    }

    // Without the interface on the bus nothing can be bound, and the user is told to bind a key to the
    // pluck command.
    void withoutPortalUnavailable()
    {
        const QDBusConnection app = QDBusConnection::connectToBus(m_address, "no-portal-app");
        GlobalHotKeyPortal hotKey(app);
        QCOMPARE(hotKey.registerKey(2, 0x100), HotKey::Outcome::Unavailable);
        QVERIFY(!hotKey.isRegistered());
        QVERIFY(hotKey.unavailableAdvice().contains("brambin --pluck"));
    }

    // Registering opens a session and binds the one shortcut with the stored combination as the preferred
    // trigger; what the desktop assigned is announced and shown in its words. A press of the bound shortcut
    // runs the action once; a press for another session or another id, or after releasing, does nothing. A
    // change the desktop announces is followed, and a new combination opens a new session and closes the old.
    void bindsPressesAndFollowsTheDesktop()
    {
        QDBusConnection serving = QDBusConnection::connectToBus(m_address, "portal");
        FakeGlobalShortcutsPortal portal(serving);
        // The portal answers on a thread of its own, as another process would: the version is asked blocking.
        portal.moveToThread(&m_portalThread);
        QVERIFY(portal.serve());
        const QDBusConnection app = QDBusConnection::connectToBus(m_address, "app");

        GlobalHotKeyPortal hotKey(app);
        QVERIFY(hotKey.desktopAssigns());
        int presses = 0;
        int assignments = 0;
        hotKey.setAction([&] { ++presses; });
        hotKey.setAssignmentHandler([&] { ++assignments; });

        QCOMPARE(hotKey.registerKey(2, 0x100 | 0x200), HotKey::Outcome::Registered);
        QTRY_COMPARE(hotKey.assignedKeys(), (QStringList{"Ctrl", "D"}));
        QCOMPARE(portal.sessions.size(), 1);
        QCOMPARE(portal.preferred, QStringList{"CTRL+SHIFT+d"});
        QCOMPARE(portal.boundIds, QStringList{"pluck"});
        // The session is made with the shortcut too, which KDE's portal of Plasma 5.27 registers only so.
        QCOMPARE(portal.preferredAtSession, QStringList{"pluck=CTRL+SHIFT+d"});
        QVERIFY(assignments >= 1);
        // Registering the same combination again keeps the session.
        QCOMPARE(hotKey.registerKey(2, 0x100 | 0x200), HotKey::Outcome::Registered);
        QCOMPARE(portal.sessions.size(), 1);

        const QString session = portal.sessions.first();
        portal.activate(session, "pluck");
        QTRY_COMPARE(presses, 1);
        portal.activate(session + "x", "pluck");
        portal.activate(session, "other");
        hotKey.unregisterKey();
        portal.activate(session, "pluck");
        QTest::qWait(100);
        QCOMPARE(presses, 1);
        QCOMPARE(hotKey.registerKey(2, 0x100 | 0x200), HotKey::Outcome::Registered);
        portal.activate(session, "pluck");
        QTRY_COMPARE(presses, 2);

        portal.change(session, "Meta+Shift+P");
        QTRY_COMPARE(hotKey.assignedKeys(), (QStringList{"Meta", "Shift", "P"}));

        portal.assigned = "Alt+K";
        QCOMPARE(hotKey.registerKey(40, 0x800), HotKey::Outcome::Registered);
        QTRY_COMPARE(hotKey.assignedKeys(), (QStringList{"Alt", "K"}));
        QCOMPARE(portal.sessions.size(), 2);
        QCOMPARE(portal.preferred.last(), QStringLiteral("ALT+k"));
        QCOMPARE(portal.preferredAtSession.last(), QStringLiteral("pluck=ALT+k"));
        QTRY_COMPARE(portal.closed, QStringList{session});
        // The new session is made only once the old one, which has the same token, is gone.
        QCOMPARE(portal.sessions.last(), session);
        portal.activate(portal.sessions.last(), "pluck");
        QTRY_COMPARE(presses, 3);
        QTest::qWait(50);
        QCOMPARE(presses, 3);

        // A key without an equivalent is refused, and nothing is held.
        QCOMPARE(hotKey.registerKey(53, 0x100), HotKey::Outcome::Failed);
        QVERIFY(!hotKey.isRegistered());

        portal.stop();
    }

    // A restarted Brambin, after a quit or a crash, makes its session under the token of the one before: KDE's
    // portal names the entry in its shortcut service after it, so the restart finds the keys the entry holds.
    // Entries an earlier Brambin made under its process's token are released first, before the session asks
    // for the keys they hold; nobody else's entry is touched.
    void restartKeepsTheDesktopsEntry()
    {
        QDBusConnection serving = QDBusConnection::connectToBus(m_address, "restart-portal");
        FakeGlobalShortcutsPortal portal(serving);
        portal.moveToThread(&m_portalThread);
        QVERIFY(portal.serve());
        QDBusConnection service = QDBusConnection::connectToBus(m_address, "shortcut-service");
        FakeShortcutService shortcuts(portal);
        shortcuts.moveToThread(&m_portalThread);
        QVERIFY(service.registerVirtualObject("/", &shortcuts, QDBusConnection::SubPath));
        QVERIFY(service.registerService("org.kde.kglobalaccel"));

        QStringList tokens;
        for (const QString& start : {QStringLiteral("first start"), QStringLiteral("second start")}) {
            const QDBusConnection app = QDBusConnection::connectToBus(m_address, start);
            {
                GlobalHotKeyPortal hotKey(app);
                QCOMPARE(hotKey.registerKey(2, 0x100), HotKey::Outcome::Registered);
                QTRY_COMPARE(hotKey.assignedKeys(), (QStringList{"Ctrl", "D"}));
            }
            // A crash leaves no time to close the session.
            QDBusConnection::disconnectFromBus(start);
            tokens << portal.sessions.last().section('/', -1);
        }
        QCOMPARE(tokens.first(), tokens.last());
        QCOMPARE(shortcuts.cleanedBeforeSessions,
                 (QStringList{"/component/brambin4242_1", "/component/token_brambin77_3"}));
        QCOMPARE(portal.sessions.size(), 2);

        service.unregisterService("org.kde.kglobalaccel");
        service.unregisterObject("/");
        portal.stop();
        QDBusConnection::disconnectFromBus("shortcut-service");
        QDBusConnection::disconnectFromBus("restart-portal");
    }

    // KDE's back end keeps its shortcuts in KDE's shortcut service, which receives keys only inside KWin; the
    // portal serves it on other compositors too (sway), where no shortcut is promised and the pluck command is
    // offered. Another back end offering shortcuts is trusted.
    void shortcutsOnlyWhereTheBackEndReceivesKeys_data()
    {
        QTest::addColumn<QStringList>("backends");
        QTest::addColumn<bool>("kwin");
        QTest::addColumn<bool>("registered");
        QTest::newRow("KDE's back end in KWin") << QStringList{"kde"} << true << true;
        QTest::newRow("KDE's back end elsewhere") << QStringList{"kde"} << false << false;
        QTest::newRow("another back end too") << QStringList{"kde", "hyprland"} << false << true;
    }
    void shortcutsOnlyWhereTheBackEndReceivesKeys()
    {
        QFETCH(QStringList, backends);
        QFETCH(bool, kwin);
        QFETCH(bool, registered);
        for (const QString& name : backends) {
            QFile description(m_backends.filePath(name + ".portal"));
            QVERIFY(description.open(QIODevice::WriteOnly));
            description.write("[portal]\nDBusName=org.freedesktop.impl.portal.desktop." + name.toUtf8() +
                              "\nInterfaces=org.freedesktop.impl.portal.Settings;"
                              "org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=" +
                              name.toUtf8() + "\n");
        }
        QDBusConnection serving = QDBusConnection::connectToBus(m_address, "backend-portal");
        FakeGlobalShortcutsPortal portal(serving);
        portal.moveToThread(&m_portalThread);
        QVERIFY(portal.serve());
        if (kwin)
            QVERIFY(serving.registerService("org.kde.KWin"));
        {
            const QDBusConnection app = QDBusConnection::connectToBus(m_address, "backend-app");
            GlobalHotKeyPortal hotKey(app);
            QCOMPARE(hotKey.registerKey(2, 0x100) == HotKey::Outcome::Registered, registered);
            if (!registered)
                QVERIFY(hotKey.unavailableAdvice().contains("brambin --pluck"));
        }
        serving.unregisterService("org.kde.KWin");
        portal.stop();
        QDBusConnection::disconnectFromBus("backend-app");
        QDBusConnection::disconnectFromBus("backend-portal");
        for (const QString& name : backends)
            QFile::remove(m_backends.filePath(name + ".portal"));
    }

    void cleanupTestCase()
    {
        m_portalThread.quit();
        m_portalThread.wait();
        QDBusConnection::disconnectFromBus("portal");
        QDBusConnection::disconnectFromBus("app");
        QDBusConnection::disconnectFromBus("no-portal-app");
    }

private:
    // KDE's shortcut service as far as a restart meets it: the entries of earlier starts, Brambin's own among
    // them, and which of them were cleaned up before the portal made a session.
    class FakeShortcutService final : public QDBusVirtualObject
    {
    public:
        explicit FakeShortcutService(const FakeGlobalShortcutsPortal& portal) : m_portal(portal) {}
        QStringList cleanedBeforeSessions;
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (message.member() == "allComponents") {
                const QList<QDBusObjectPath> components{
                    QDBusObjectPath("/component/kwin"),       QDBusObjectPath("/component/brambin4242_1"),
                    QDBusObjectPath("/component/brambin"),    QDBusObjectPath("/component/token_brambin77_3"),
                    QDBusObjectPath("/component/firefox1_1"), QDBusObjectPath("/component/brambin12")};
                connection.send(message.createReply(QVariant::fromValue(components)));
                return true;
            }
            if (message.member() == "cleanUp") {
                if (m_portal.sessions.isEmpty())
                    cleanedBeforeSessions << message.path();
                connection.send(message.createReply(true));
                return true;
            }
            return false;
        }

    private:
        const FakeGlobalShortcutsPortal& m_portal;
    };

    QTemporaryDir m_backends;
    PrivateSessionBus m_sessionBus;
    QString m_address;
    QThread m_portalThread;
};

QTEST_GUILESS_MAIN(TestGlobalHotKeyPortal)
#include "TestGlobalHotKeyPortal.moc"
