/*
 * Tests AppearancePortal against a private dbus-daemon, with FakePortal standing in for the
 * desktop's settings portal. The fake is registered as a virtual object on its own "fake-portal"
 * connection, while each AppearancePortal under test connects as "app" to the same bus address. It
 * answers Read calls from its values map, and send() emits SettingChanged signals from the same
 * path. initTestCase has to start the bus before any other test runs. readsAndFollows claims the
 * portal's service name and releases it at its end.
 */
#include "platform/linux/AppearancePortal.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Object path where FakePortal is registered and from which send() emits signals.
constexpr auto kPath = "/org/freedesktop/portal/desktop";

// The portal's settings interface as a desktop serves it: Read answers a variant inside a variant, as the
// older portals do.
class FakePortal final : public QDBusVirtualObject
{
public:
    QMap<QString, QVariant> values; // "namespace key" -> value
    bool answering = true;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Any other member, or a muted portal, returns false, so this object answers nothing.
        if (message.member() != QLatin1String("Read") || !answering)
            return false;
        // Arguments ("org.freedesktop.appearance", "color-scheme") give the key
        // "org.freedesktop.appearance color-scheme".
        const QString key = message.arguments().value(0).toString() + u' ' + message.arguments().value(1).toString();
        if (!values.contains(key)) {
            // An unknown setting still gets a reply, an error, so the caller's pending call
            // finishes instead of waiting.
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
            return true;
        }
        // The value is wrapped twice, a variant inside a variant, to match the nesting the class
        // comment describes.
        const QVariant inner = QVariant::fromValue(QDBusVariant(values.value(key)));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }
};

} // namespace

class TestAppearancePortal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_address = m_sessionBus.start();
        QVERIFY(!m_address.isEmpty());
        // A second named connection makes the portal a separate bus client from the app, and the
        // name lets cleanup disconnect it.
        m_portalBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, "fake-portal"));
        QVERIFY(m_portalBus->isConnected());
        QVERIFY(m_portalBus->registerVirtualObject(kPath, &m_portal));
    }
    void cleanupTestCase()
    {
        m_portalBus.reset();
        QDBusConnection::disconnectFromBus("fake-portal");
        QDBusConnection::disconnectFromBus("app");
    }

    // The portal's values: 1 is dark, anything else light; animations off means reduced motion.
    void readings_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<bool>("reduce");
        // Only the unsigned 1 reads as dark, and only false reads as reduced motion; the string
        // "1" and an empty variant read light.
        QTest::newRow("1") << QVariant(1u) << ColorScheme::Dark << false;
        QTest::newRow("2") << QVariant(2u) << ColorScheme::Light << false;
        QTest::newRow("0") << QVariant(0u) << ColorScheme::Light << false;
        QTest::newRow("false") << QVariant(false) << ColorScheme::Light << true;
        QTest::newRow("true") << QVariant(true) << ColorScheme::Light << false;
        QTest::newRow("text") << QVariant(QStringLiteral("1")) << ColorScheme::Light << false;
        QTest::newRow("nothing") << QVariant() << ColorScheme::Light << false;
    }
    void readings()
    {
        QFETCH(QVariant, value);
        QFETCH(ColorScheme, scheme);
        QFETCH(bool, reduce);
        // Each value is wrapped once in a QDBusVariant before it reaches the two parsing
        // functions.
        QCOMPARE(AppearancePortal::schemeFrom(QVariant::fromValue(QDBusVariant(value))), scheme);
        QCOMPARE(AppearancePortal::reduceMotionFrom(QVariant::fromValue(QDBusVariant(value))), reduce);
    }

    // Without a portal on the bus the desktop reads light with animations on.
    void noPortal()
    {
        AppearancePortal appearance(QDBusConnection::connectToBus(m_address, "app"));
        QSignalSpy changed(&appearance, &Appearance::changed);
        // The 50 ms wait gives any reply or error time to arrive; changed must still be 0
        // afterwards.
        QTest::qWait(50);
        QCOMPARE(appearance.colorScheme(), ColorScheme::Light);
        QVERIFY(!appearance.reduceMotion());
        QCOMPARE(changed.size(), 0);
    }

    // The first reading arrives later and is announced; later changes follow the portal's signal.
    void readsAndFollows()
    {
        // The service name exists only during this test, so noPortal, which runs earlier, finds no
        // portal.
        QVERIFY(m_portalBus->registerService("org.freedesktop.portal.Desktop"));
        m_portal.values["org.freedesktop.appearance color-scheme"] = 1u;
        m_portal.values["org.gnome.desktop.interface enable-animations"] = false;
        AppearancePortal appearance(QDBusConnection::connectToBus(m_address, "app"));
        QSignalSpy changed(&appearance, &Appearance::changed);
        // QTRY is needed because the first reading arrives asynchronously after construction.
        QTRY_COMPARE(appearance.colorScheme(), ColorScheme::Dark);
        QTRY_VERIFY(appearance.reduceMotion());

        const int before = changed.size();
        send("org.freedesktop.appearance", "color-scheme", 2u);
        QTRY_COMPARE(appearance.colorScheme(), ColorScheme::Light);
        QCOMPARE(changed.size(), before + 1);
        send("org.gnome.desktop.interface", "enable-animations", true);
        QTRY_VERIFY(!appearance.reduceMotion());
        // accent-color is ignored: the count of before+3 covers only the two color-scheme changes
        // and the animation change.
        send("org.freedesktop.appearance", "accent-color", 1u); // not ours
        send("org.freedesktop.appearance", "color-scheme", 1u);
        QTRY_COMPARE(appearance.colorScheme(), ColorScheme::Dark);
        QCOMPARE(changed.size(), before + 3);
        QVERIFY(m_portalBus->unregisterService("org.freedesktop.portal.Desktop"));
    }

private:
    void send(const QString& space, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, "org.freedesktop.portal.Settings", "SettingChanged");
        // Signals carry the value wrapped in a single variant, unlike Read's double wrap.
        signal << space << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(m_portalBus->send(signal));
    }

    PrivateSessionBus m_sessionBus;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_portalBus;
    FakePortal m_portal;
};

QTEST_GUILESS_MAIN(TestAppearancePortal)
#include "TestAppearancePortal.moc"
