#include "platform/linux/TabReaderAtspi.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <atomic>
#include <map>

namespace {

constexpr auto kRoot = "/org/a11y/atspi/accessible/root";

// A few accessible elements served on a private bus the way AT-SPI serves them: the registry's root lists
// the applications, each application its windows, and so on down to the page. The same bus plays the
// session bus, where the desktop says where the accessibility bus is and whether it is switched on.
class FakeAccessibilityBus final : public QDBusVirtualObject
{
public:
    QString address;
    std::atomic<bool> enabled = true;

    struct Element
    {
        uint role = 0;
        QString name;
        QString docUrl;
        bool active = false;
        QStringList children; // object paths
    };

    std::map<QString, Element> elements;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.path() == "/org/a11y/bus") {
            if (message.member() == "GetAddress")
                connection.send(message.createReply(address));
            else if (message.arguments() == QVariantList{"org.a11y.Status", "IsEnabled"})
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(enabled.load()))));
            else
                return false;
            return true;
        }
        const auto found = elements.find(message.path());
        if (found == elements.end())
            return false;
        const Element& element = found->second;
        const QString member = message.member();
        QVariantList out;
        if (member == "GetChildren") {
            QList<AtspiReference> references;
            for (const QString& path : element.children)
                references.append({connection.baseService(), QDBusObjectPath(path)});
            out << QVariant::fromValue(references);
        } else if (member == "GetRole") {
            out << element.role;
        } else if (member == "GetState") {
            out << QVariant::fromValue(QList<uint>{element.active ? 2u : 0u, 0u});
        } else if (member == "GetAttributeValue") {
            out << (message.arguments().value(0).toString() == "DocURL" ? element.docUrl : QString());
        } else if (member == "Get") {
            out << QVariant::fromValue(QDBusVariant(element.name));
        } else {
            return false;
        }
        connection.send(message.createReply(out));
        return true;
    }
};

} // namespace

class TestTabReaderAtspi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_daemon.waitForStarted());
        while (!m_daemon.canReadLine())
            QVERIFY(m_daemon.waitForReadyRead(10'000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_fake.address = m_address;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());

        TabReaderAtspi::registerTypes();
        // The fake answers on a thread of its own, as another process would, so that calls made on the main
        // thread (which block it) still get their answer.
        m_fakeThread.start();
        m_fake.moveToThread(&m_fakeThread);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, "fake-atspi"));
        QVERIFY(m_bus->isConnected());
        QVERIFY(m_bus->registerService("org.a11y.atspi.Registry"));
        QVERIFY(m_bus->registerVirtualObject("/org/a11y/atspi/accessible", &m_fake, QDBusConnection::SubPath));
        QVERIFY(m_bus->registerService("org.a11y.Bus"));
        QVERIFY(m_bus->registerVirtualObject("/org/a11y/bus", &m_fake));

        // One process serves everything here, so the bus lists only the browser: a background window first,
        // then the active one.
        const QString a = "/org/a11y/atspi/accessible/";
        m_fake.elements[kRoot] = {0, {}, {}, false, {a + "browser"}};
        m_fake.elements[a + "browser"] = {75, "Firefox", {}, false, {a + "back", a + "front"}};
        m_fake.elements[a + "back"] = {23, "Old — Mozilla Firefox", {}, false, {a + "back/doc"}};
        m_fake.elements[a + "back/doc"] = {95, "Old", "https://old.example/", false, {}};
        m_fake.elements[a + "front"] = {23, "Front page — Mozilla Firefox", {}, true, {a + "front/panel"}};
        m_fake.elements[a + "front/panel"] = {39, {}, {}, false, {a + "front/doc"}};
        m_fake.elements[a + "front/doc"] = {95, "Front page", "https://front.example/a?b=1", false, {}};
    }
    void cleanupTestCase()
    {
        m_bus.reset();
        QDBusConnection::disconnectFromBus("fake-atspi");
        m_fakeThread.quit();
        m_fakeThread.wait();
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    // The accessibility bus is found through the session bus, the browser's active window is searched and its
    // page read; the answer comes later, on the main thread.
    void readsActiveWindow()
    {
        std::optional<std::optional<Tab>> result;
        TabReaderAtspi reader({{}, [](qint64) { return QStringLiteral("org.mozilla.firefox"); }, [](auto) {}});
        reader.read("org.mozilla.firefox", [&](std::optional<Tab> tab) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            result = tab;
        });
        QVERIFY(!result);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, (Tab{"https://front.example/a?b=1", "Front page"}));
    }

    // No browser of that identifier on the bus, or no accessibility bus at all, reads as nothing.
    void nothingToRead()
    {
        std::optional<std::optional<Tab>> result;
        TabReaderAtspi reader(options("com.example.editor"));
        reader.read("org.mozilla.firefox", [&](std::optional<Tab> tab) { result = tab; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, std::nullopt);

        result.reset();
        TabReaderAtspi busless({[] { return QString(); }, {}, {}});
        busless.read("org.mozilla.firefox", [&](std::optional<Tab> tab) { result = tab; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, std::nullopt);
    }

    // Reading other applications is allowed exactly when the desktop has accessibility switched on.
    void accessibilitySwitch()
    {
        TabReaderAtspi reader;
        QVERIFY(reader.accessibilityAllowed());
        m_fake.enabled = false;
        QVERIFY(!reader.accessibilityAllowed());
        m_fake.enabled = true;
    }

private:
    TabReaderAtspi::Options options(const QString& everyProcessIs)
    {
        return {[this] { return m_address; }, [everyProcessIs](qint64) { return everyProcessIs; }, [](auto) {}};
    }

    QProcess m_daemon;
    QThread m_fakeThread;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_bus;
    FakeAccessibilityBus m_fake;
};

QTEST_GUILESS_MAIN(TestTabReaderAtspi)
#include "TestTabReaderAtspi.moc"
