#include "platform/linux/TabReaderAtspi.h"
#include "support/FakeAccessibilityBus.h"
#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <atomic>
#include <map>
#include <mutex>

namespace {

constexpr auto kRoot = "/org/a11y/atspi/accessible/root";
const QString kFirefox = QStringLiteral("org.mozilla.firefox");
// AT-SPI's roles of an application, a window and a web document.
constexpr uint kApplication = 75, kFrame = 23, kDocument = 95;

const QString kPath = QStringLiteral("/org/a11y/atspi/accessible/");

} // namespace

class TestTabReaderAtspi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_address = m_sessionBus.start();
        QVERIFY(!m_address.isEmpty());
        m_fake.address = m_address;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());

        TabReaderAtspi::registerTypes();
        qDBusRegisterMetaType<QMap<QString, QString>>();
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
        m_second = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, "fake-atspi-2"));
        QVERIFY(m_second->isConnected());
        QVERIFY(m_second->registerVirtualObject("/org/a11y/atspi/second", &m_fake, QDBusConnection::SubPath));
    }
    void init()
    {
        m_fake.clear();
        m_fake.setFirefox(m_bus->baseService());
    }
    void cleanupTestCase()
    {
        m_bus.reset();
        m_second.reset();
        QDBusConnection::disconnectFromBus("fake-atspi");
        QDBusConnection::disconnectFromBus("fake-atspi-2");
        m_fakeThread.quit();
        m_fakeThread.wait();
    }

    // The accessibility bus is found through the session bus; the window in front is told by the desktop's
    // title for it, or else by the browser's active mark (which Firefox drops while the shortcut's key is
    // held), and the tab showing in it is read, never a background tab; the answer comes later, on the main
    // thread.
    void readsShowingTabOfFrontWindow_data()
    {
        QTest::addColumn<QString>("frontTitle");
        QTest::addColumn<bool>("activeMark");
        QTest::addColumn<QString>("address"); // empty: nothing read
        QTest::newRow("tapped: the active mark") << "" << true << "https://front.example/a?b=1";
        QTest::newRow("held: the mark is gone, the title tells")
            << "Front page — Mozilla Firefox" << false << "https://front.example/a?b=1";
        QTest::newRow("the title beats a stale mark") << "Old — Mozilla Firefox" << true << "https://old.example/";
        QTest::newRow("nothing tells") << "" << false << "";
    }
    void readsShowingTabOfFrontWindow()
    {
        QFETCH(QString, frontTitle);
        QFETCH(bool, activeMark);
        QFETCH(QString, address);
        m_fake.update(kPath + "front", [&](auto& window) { window.active = activeMark; });
        const auto tab = read({bus(), [](qint64) { return kFirefox; }, [](auto) {},
                               [frontTitle] {
                                   return FrontWindow{0, frontTitle};
                               }});
        QCOMPARE(tab.has_value(), !address.isEmpty());
        if (tab)
            QCOMPARE(tab->url, address);
        if (address == "https://front.example/a?b=1")
            QCOMPARE(tab->title, QStringLiteral("Front page"));
    }

    // Two windows on pages of one title, neither marked active (the key grab holds the keyboard): the one at
    // the front window's place is read, wherever it stands among the browser's windows. Two at the very same
    // place (both maximised) cannot be told apart, and neither is read.
    void sameTitleWindows_data()
    {
        QTest::addColumn<QRect>("backPlace");
        QTest::addColumn<QRect>("frontPlace");
        QTest::addColumn<QString>("address"); // empty: nothing read
        const QRect back(10, 10, 1050, 780), front(20, 20, 1050, 780);
        QTest::newRow("front later") << back << front << "https://front.example/a?b=1";
        QTest::newRow("front earlier") << back << back << "https://old.example/";
        QTest::newRow("both maximised") << front << front << "";
    }
    void sameTitleWindows()
    {
        QFETCH(QRect, backPlace);
        QFETCH(QRect, frontPlace);
        QFETCH(QString, address);
        m_fake.update(kPath + "back", [&](auto& window) {
            window.name = "Front page - Chromium";
            window.extents = backPlace;
        });
        m_fake.update(kPath + "front", [](auto& window) {
            window.name = "Front page - Chromium";
            window.active = false;
            window.extents = QRect(20, 20, 1050, 780);
        });
        const auto tab = read({bus(), [](qint64) { return kFirefox; }, [](auto) {},
                               [frontPlace] {
                                   return FrontWindow{0, "Front page - Chromium", frontPlace};
                               }});
        QCOMPARE(tab.has_value(), !address.isEmpty());
        if (tab)
            QCOMPARE(tab->url, address);
    }

    // A browser that runs in front but is not on the accessibility bus (it started before accessibility came
    // on) can only be read once restarted, and says so; one that is on the bus but shows nothing does not.
    void browserNotOnTheBus_data()
    {
        QTest::addColumn<QString>("onBus"); // what the applications on the bus are
        QTest::addColumn<qint64>("frontPid");
        QTest::addColumn<bool>("restart");
        QTest::newRow("not on the bus") << "com.example.editor" << qint64(4242) << true;
        QTest::newRow("on the bus, nothing in front") << kFirefox << QCoreApplication::applicationPid() << false;
        QTest::newRow("the desktop names no process") << "com.example.editor" << qint64(0) << false;
    }
    void browserNotOnTheBus()
    {
        QFETCH(QString, onBus);
        QFETCH(qint64, frontPid);
        QFETCH(bool, restart);
        m_fake.update(kPath + "front", [](auto& window) { window.active = false; });
        const qint64 own = QCoreApplication::applicationPid();
        const auto result =
            readResult({bus(), [onBus, own](qint64 pid) { return pid == own ? onBus : kFirefox; }, [](auto) {},
                        [frontPid] {
                            return FrontWindow{frontPid, "Elsewhere"};
                        }});
        QVERIFY(!result.tab);
        QCOMPARE(result.needsRestart, restart);
    }

    // Of two instances of one browser, the one whose window is in front is read, even when the other comes
    // first on the bus.
    void secondInstanceInFront()
    {
        const QString second = "/org/a11y/atspi/second/";
        m_fake.update(kRoot, [&](auto& root) {
            root.references.append({m_second->baseService(), QDBusObjectPath(second + "app")});
        });
        m_fake.update(kPath + "front", [](auto& window) { window.active = false; });
        m_fake.set(second + "app", {kApplication, "Firefox", {}, false, true, {second + "window"}});
        m_fake.set(second + "window", {kFrame, "Other profile — Mozilla Firefox", {}, false, true, {second + "doc"}});
        m_fake.set(second + "doc", {kDocument, "Other profile", "https://other.example/", false, true, {}});
        const auto tab = read({bus(), [](qint64) { return kFirefox; }, [](auto) {},
                               [] {
                                   return FrontWindow{0, "Other profile — Mozilla Firefox"};
                               }});
        QCOMPARE(tab, (Tab{"https://other.example/", "Other profile"}));
    }

    // Chromium gives no page until an assistive technology shows itself by asking for attributes: the reader
    // does, so the first press after the browser started reads the tab.
    void wakesChromium()
    {
        m_fake.update(kPath + "front", [](auto& window) { window.asleep = true; });
        const auto tab = read({bus(), [](qint64) { return kFirefox; }, [](auto) {},
                               [] {
                                   return FrontWindow{0, "Front page — Mozilla Firefox"};
                               }});
        QVERIFY(m_fake.woken());
        QCOMPARE(tab, (Tab{"https://front.example/a?b=1", "Front page"}));
    }

    // No browser of that identifier on the bus, or no accessibility bus at all, reads as nothing.
    void nothingToRead()
    {
        QCOMPARE(read({bus(), [](qint64) { return QStringLiteral("com.example.editor"); }, [](auto) {}, {}}),
                 std::nullopt);
        QCOMPARE(read({[] { return QString(); }, {}, {}, {}}), std::nullopt);
    }

    // On Wayland the window in front is the one whose frame is marked active: its process, title and place,
    // found on the calling thread; nothing when no window is marked, or without an accessibility bus.
    void activeWindow()
    {
        m_fake.update(kPath + "front", [](auto& window) { window.extents = QRect(20, 20, 1050, 780); });
        TabReaderAtspi reader({bus(), {}, {}, {}});
        const FrontWindow front = reader.activeWindow();
        QCOMPARE(front.pid, QCoreApplication::applicationPid());
        QCOMPARE(front.title, QStringLiteral("Front page — Mozilla Firefox"));
        QCOMPARE(front.geometry, QRect(20, 20, 1050, 780));

        m_fake.update(kPath + "front", [](auto& window) { window.active = false; });
        QCOMPARE(reader.activeWindow().pid, 0);
        QCOMPARE(TabReaderAtspi({[] { return QString(); }, {}, {}, {}}).activeWindow().pid, 0);
    }

    // Reading other applications is allowed exactly when the desktop has accessibility switched on, and
    // here every browser is read that way.
    void accessibilitySwitch()
    {
        TabReaderAtspi reader;
        QVERIFY(reader.accessibilityAllowed());
        QVERIFY(reader.readsThroughAccessibility("org.chromium.Chromium"));
        m_fake.enabled = false;
        QVERIFY(!reader.accessibilityAllowed());
        m_fake.enabled = true;
    }

private:
    std::function<QString()> bus() const
    {
        return [address = m_address] { return address; };
    }
    // One read through a reader made with these options; the answer must come on the main thread.
    TabReader::Result readResult(TabReaderAtspi::Options options)
    {
        std::optional<TabReader::Result> result;
        TabReaderAtspi reader(std::move(options));
        reader.read(kFirefox, [&](TabReader::Result found) {
            [&] { QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread()); }();
            result = found;
        });
        [&] { QVERIFY(!result); }();
        [&] { QTRY_VERIFY(result.has_value()); }();
        return result.value_or(TabReader::Result{});
    }
    std::optional<Tab> read(TabReaderAtspi::Options options) { return readResult(std::move(options)).tab; }

    PrivateSessionBus m_sessionBus;
    QThread m_fakeThread;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<QDBusConnection> m_second;
    FakeAccessibilityBus m_fake;
};

QTEST_GUILESS_MAIN(TestTabReaderAtspi)
#include "TestTabReaderAtspi.moc"
