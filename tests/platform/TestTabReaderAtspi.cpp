#include "platform/linux/TabReaderAtspi.h"
#include "support/PrivateSessionBus.h"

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
// AT-SPI's roles of an application, a window, a panel and a web document.
constexpr uint kApplication = 75, kFrame = 23, kPanel = 39, kDocument = 95;
// The state words' bits of the active window and of what is on screen.
constexpr uint kActiveBit = 1u << 1, kShowingBit = 1u << 25;

// Accessible elements served on a private bus the way AT-SPI serves them: the registry's root lists the
// applications, each application its windows, and so on down to the pages. The same bus plays the session
// bus, where the desktop says where the accessibility bus is and whether it is switched on. Two connections
// serve it, so that two instances of one browser have a bus name each.
class FakeAccessibilityBus final : public QDBusVirtualObject
{
public:
    QString address;
    std::atomic<bool> enabled = true;

    struct Element
    {
        uint role = 0;
        QString name = {};
        QString docUrl = {};
        bool active = false;
        bool showing = true;
        QStringList children = {}; // object paths on the connection that serves this element
        // Chromium's way before an assistive technology shows itself: its windows have no children to give.
        bool asleep = false;
        QList<AtspiReference> references = {}; // children on other connections (the registry's applications)
        QRect extents = {};                    // the place on the screen, in screen coordinates
    };

    void set(const QString& path, Element element)
    {
        const std::lock_guard lock(m_mutex);
        m_elements[path] = std::move(element);
    }
    void update(const QString& path, const std::function<void(Element&)>& change)
    {
        const std::lock_guard lock(m_mutex);
        change(m_elements[path]);
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_elements.clear();
        m_woken = false;
    }
    bool woken() const { return m_woken; }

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
        const std::lock_guard lock(m_mutex);
        const auto found = m_elements.find(message.path());
        if (found == m_elements.end())
            return false;
        const Element& element = found->second;
        const QString member = message.member();
        QVariantList out;
        if (member == "GetChildren") {
            QList<AtspiReference> references = element.references;
            for (const QString& path : element.children) {
                const bool hidden = element.asleep && !m_woken;
                references.append({connection.baseService(), QDBusObjectPath(hidden ? "/org/a11y/atspi/null" : path)});
            }
            out << QVariant::fromValue(references);
        } else if (member == "GetRole") {
            out << element.role;
        } else if (member == "GetState") {
            const uint word = (element.active ? kActiveBit : 0) | (element.showing ? kShowingBit : 0);
            out << QVariant::fromValue(QList<uint>{word, 0u});
        } else if (member == "GetAttributes") {
            m_woken = true;
            out << QVariant::fromValue(QMap<QString, QString>{});
        } else if (member == "GetExtents") {
            QDBusArgument extents;
            extents.beginStructure();
            extents << element.extents.x() << element.extents.y() << element.extents.width()
                    << element.extents.height();
            extents.endStructure();
            out << QVariant::fromValue(extents);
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

private:
    mutable std::mutex m_mutex;
    std::map<QString, Element> m_elements;
    std::atomic<bool> m_woken = false;
};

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
        // One Firefox with two windows: one behind, and one in front showing its second of three tabs. Every
        // tab's page is in the tree, as Firefox keeps them; only the front tab's is showing.
        m_fake.clear();
        m_fake.set(kRoot, {.references = {{m_bus->baseService(), QDBusObjectPath(kPath + "browser")}}});
        m_fake.set(kPath + "browser", {kApplication, "Firefox", {}, false, true, {kPath + "back", kPath + "front"}});
        m_fake.set(kPath + "back", {kFrame, "Old — Mozilla Firefox", {}, false, true, {kPath + "back/doc"}});
        m_fake.set(kPath + "back/doc", {kDocument, "Old", "https://old.example/", false, true, {}});
        m_fake.set(kPath + "front", {kFrame, "Front page — Mozilla Firefox", {}, true, true, {kPath + "front/tabs"}});
        m_fake.set(kPath + "front/tabs",
                   {kPanel, {}, {}, false, true, {kPath + "front/1", kPath + "front/2", kPath + "front/3"}});
        m_fake.set(kPath + "front/1", {kDocument, "First tab", "https://first.example/", false, false, {}});
        m_fake.set(kPath + "front/2", {kDocument, "Front page", "https://front.example/a?b=1", false, true, {}});
        m_fake.set(kPath + "front/3", {kDocument, "Third tab", "https://third.example/", false, false, {}});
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
    // the front window's place is read, wherever it stands among the browser's windows.
    void sameTitleWindows_data()
    {
        QTest::addColumn<QRect>("frontPlace");
        QTest::addColumn<QString>("address");
        QTest::newRow("front later") << QRect(20, 20, 1050, 780) << "https://front.example/a?b=1";
        QTest::newRow("front earlier") << QRect(10, 10, 1050, 780) << "https://old.example/";
    }
    void sameTitleWindows()
    {
        QFETCH(QRect, frontPlace);
        QFETCH(QString, address);
        m_fake.update(kPath + "back", [](auto& window) {
            window.name = "Front page - Chromium";
            window.extents = QRect(10, 10, 1050, 780);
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
        QVERIFY(tab);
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
