#include "platform/linux/WakeSourceLogind.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {

QDBusMessage prepareForSleep(bool start)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(QLatin1String(WakeSourceLogind::kPath), QLatin1String(WakeSourceLogind::kInterface),
                                   QStringLiteral("PrepareForSleep"));
    signal << start;
    return signal;
}

} // namespace

class TestWakeSourceLogind : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString address = m_bus.start();
        if (address.isEmpty())
            QSKIP("dbus-daemon could not start");
        m_logind = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "fake-logind"));
        QVERIFY(m_logind->isConnected());
        QVERIFY(m_logind->registerService(QLatin1String(WakeSourceLogind::kService)));
        m_stranger = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "stranger"));
        m_app = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "application"));
    }

    // Resuming (PrepareForSleep with false) reports a wake; going to sleep does not, and the same signal
    // from anyone but the owner of logind's name is ignored.
    void wakesOnResume()
    {
        WakeSourceLogind wake(*m_app);
        QVERIFY(wake.listening());
        QSignalSpy woke(&wake, &WakeSource::woke);

        QVERIFY(m_logind->send(prepareForSleep(true)));
        QVERIFY(m_stranger->send(prepareForSleep(false)));
        QVERIFY(m_logind->send(prepareForSleep(false)));
        QTRY_COMPARE(woke.count(), 1);

        // A round trip through the bus: every signal sent above has been delivered by now.
        QVERIFY(m_app
                    ->call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "GetId"))
                    .type() == QDBusMessage::ReplyMessage);
        QCoreApplication::processEvents();
        QCOMPARE(woke.count(), 1);
    }

    // No bus: nothing is listened to and nothing is reported.
    void withoutBus()
    {
        WakeSourceLogind wake(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), "none"));
        QVERIFY(!wake.listening());
    }

private:
    PrivateSessionBus m_bus;
    std::unique_ptr<QDBusConnection> m_logind;
    std::unique_ptr<QDBusConnection> m_stranger;
    std::unique_ptr<QDBusConnection> m_app;
};

QTEST_GUILESS_MAIN(TestWakeSourceLogind)
#include "TestWakeSourceLogind.moc"
