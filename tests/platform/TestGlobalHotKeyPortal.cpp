#include "platform/linux/GlobalHotKeyPortal.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QStandardPaths>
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
        // The old session's presses no longer count.
        portal.activate(session, "pluck");
        portal.activate(portal.sessions.last(), "pluck");
        QTRY_COMPARE(presses, 3);
        QTest::qWait(50);
        QCOMPARE(presses, 3);

        // A key without an equivalent is refused, and nothing is held.
        QCOMPARE(hotKey.registerKey(53, 0x100), HotKey::Outcome::Failed);
        QVERIFY(!hotKey.isRegistered());

        portal.stop();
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
    PrivateSessionBus m_sessionBus;
    QString m_address;
    QThread m_portalThread;
};

QTEST_GUILESS_MAIN(TestGlobalHotKeyPortal)
#include "TestGlobalHotKeyPortal.moc"
