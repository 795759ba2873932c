#include "platform/linux/AccessibilityStatusAtspi.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

// The bus launcher's status object: IsEnabled read and written through the properties interface, unless it
// is locked, when a write is taken and changes nothing.
class FakeA11yBus final : public QDBusVirtualObject
{
public:
    bool on = false;
    bool locked = false;
    QVariant stored{false}; // what a read answers when it is not a plain Boolean

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QVariantList args = message.arguments();
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") || args.size() < 2 ||
            args[0].toString() != QLatin1String("org.a11y.Status") || args[1].toString() != QLatin1String("IsEnabled"))
            return false;
        if (message.member() == QLatin1String("Get")) {
            const QVariant value = stored.typeId() == QMetaType::Bool ? QVariant(on) : stored;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (message.member() == QLatin1String("Set") && args.size() == 3) {
            if (!locked)
                on = args[2].value<QDBusVariant>().variant().toBool();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
};

// Runs `ask` on a thread of its own, as the setup window does, while this thread serves the fake launcher.
template <typename Ask> auto onWorker(Ask ask)
{
    std::optional<decltype(ask())> answer;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        answer = ask();
        done = true;
    });
    // A call waits at most a second, so the worker always ends.
    while (!done.load())
        QTest::qWait(10);
    worker.join();
    return *answer;
}

} // namespace

class TestAccessibilityStatusAtspi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_address = m_bus.start();
        if (m_address.isEmpty())
            QSKIP("dbus-daemon could not start");
        m_launcher = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, "launcher"));
        QVERIFY(m_launcher->registerVirtualObject(QLatin1String(AccessibilityStatusAtspi::kPath), &m_status));
        m_app = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, "application"));
    }

    // The switch reads as the launcher has it, is switched on by writing the property, and a locked one stays
    // off. (The launcher's name is taken before anything asks, so the bus never starts the real launcher.)
    void readsAndSwitchesOn()
    {
        QVERIFY(m_launcher->registerService(QLatin1String(AccessibilityStatusAtspi::kService)));
        AccessibilityStatusAtspi status(*m_app);
        auto enabled = [&status] { return onWorker([&status] { return status.enabled(); }); };
        auto enable = [&status] { return onWorker([&status] { return status.enable(); }); };
        QCOMPARE(enabled(), std::optional<bool>(false));
        m_status.locked = true;
        QVERIFY(!enable());
        QCOMPARE(enabled(), std::optional<bool>(false));
        m_status.locked = false;
        QVERIFY(enable());
        QVERIFY(m_status.on);
        QCOMPARE(enabled(), std::optional<bool>(true));

        // A value that is not a Boolean says nothing.
        m_status.stored = QStringLiteral("yes");
        QCOMPARE(enabled(), std::nullopt);
        m_status.stored = false;
    }

    // Without a bus nothing is known and nothing switches.
    void noBus()
    {
        AccessibilityStatusAtspi status(
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), "none"));
        QCOMPARE(status.enabled(), std::nullopt);
        QVERIFY(!status.enable());
    }

private:
    PrivateSessionBus m_bus;
    QString m_address;
    FakeA11yBus m_status;
    std::unique_ptr<QDBusConnection> m_launcher;
    std::unique_ptr<QDBusConnection> m_app;
};

QTEST_GUILESS_MAIN(TestAccessibilityStatusAtspi)
#include "TestAccessibilityStatusAtspi.moc"
