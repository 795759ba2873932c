/*
 * Checks that appearance follows the desktop live, over a private D-Bus session started once for
 * the whole test. One named connection registers the portal service and exports FakePortal, which
 * answers Read from its map; a second named connection serves the application. followedLive reads
 * the starting values, then sends SettingChanged signals from the desktop connection and waits for
 * the design, window palette and motion to follow. initTestCase must succeed first, since
 * followedLive uses both connections.
 */
#include "base/Defaults.h"
#include "design/Design.h"
#include "motion/Motion.h"
#include "platform/linux/AppearancePortal.h"
#include "support/PrivateSessionBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>
#include <QWidget>

namespace {

constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.Settings";

// The desktop portal's settings, as a desktop serves them, with the values a test sets.
class FakePortal final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariantMap values;

public slots:
    QDBusVariant Read(const QString& space, const QString& key)
    {
        // The value is wrapped twice, so the reply holds a variant inside a variant. A key missing
        // from values yields an empty QVariant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(space + u' ' + key))));
    }
};

QDBusMessage settingChanged(const QString& space, const QString& key, const QVariant& value)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    // Wrapping the value in QDBusVariant sends it as a D-Bus variant rather than as its plain
    // type.
    signal << space << key << QVariant::fromValue(QDBusVariant(value));
    return signal;
}

} // namespace

// The desktop switching between dark and light, and animations off and on, while the application runs.
class TestDesktopAppearance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString address = m_bus.start();
        if (address.isEmpty())
            QSKIP("dbus-daemon could not start");
        // The two connections need different names, because connectToBus with a name already in
        // use returns that same connection.
        m_desktop = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "fake-portal"));
        QVERIFY(m_desktop->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        // Keys are the namespace and key joined by one space, as Read looks them up; 1 is the
        // starting scheme that the test expects to read as Dark.
        m_portal.values.insert(QStringLiteral("org.freedesktop.appearance color-scheme"), 1u);
        m_portal.values.insert(QStringLiteral("org.gnome.desktop.interface enable-animations"), true);
        QVERIFY(m_desktop->registerObject(kPath, &m_portal, QDBusConnection::ExportAllSlots));
        m_app = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "application"));
    }

    // Open windows take the new appearance at once, and animations follow the desktop's switch, with no
    // restart.
    void followedLive()
    {
        AppearancePortal portal(*m_app);
        Defaults defaults;
        Design design(defaults, portal);
        design.install();
        Motion motion(defaults, [&design] { return design.reduceMotion(); });
        QWidget window;
        window.show();
        // QTRY_ keeps the event loop turning, so the fake in this same process can answer and the
        // reply can arrive.
        QTRY_COMPARE(portal.colorScheme(), ColorScheme::Dark);
        QTRY_COMPARE(window.palette().color(QPalette::Window),
                     Design::palette(ColorScheme::Dark, AccentChoice::Acid).color(QPalette::Window));
        QVERIFY(!motion.reduced());

        // The signal reaches the application connection only on a later event-loop turn, hence the
        // QTRY_ checks that follow.
        QVERIFY(m_desktop->send(
            settingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u)));
        QTRY_COMPARE(design.scheme(), ColorScheme::Light);
        QTRY_COMPARE(window.palette().color(QPalette::Window),
                     Design::palette(ColorScheme::Light, AccentChoice::Acid).color(QPalette::Window));

        QVERIFY(m_desktop->send(
            settingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false)));
        QTRY_VERIFY(motion.reduced());
        QVERIFY(m_desktop->send(
            settingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true)));
        QTRY_VERIFY(!motion.reduced());
    }

private:
    PrivateSessionBus m_bus;
    FakePortal m_portal;
    // Members are destroyed in reverse order, so both connections go before the exported portal
    // and the bus they use.
    std::unique_ptr<QDBusConnection> m_desktop;
    std::unique_ptr<QDBusConnection> m_app;
};

QTEST_MAIN(TestDesktopAppearance)
#include "TestDesktopAppearance.moc"
