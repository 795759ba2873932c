#include "app/AppShell.h"
#include "app/PopoverWindow.h"
#include "app/StatusNotifierItem.h"
#include "app/TrayItem.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Defaults.h"
#include "design/DuoIcon.h"
#include "design/ScreenStyles.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "support/FakeScheduler.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/Part.h"
#include "support/PrivateSessionBus.h"
#include "support/TrayParts.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <optional>

namespace {

// A shell over fresh settings that counts what it asks of sync and the blocker. Offscreen there is no tray
// host, as on a desktop without one.
struct Fixture
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    LibraryNav nav;
    int syncStarts = 0;
    int syncChecks = 0;
    int setupShown = 0;
    int quits = 0;
    std::unique_ptr<AppShell> shell;

    explicit Fixture(const QVariantMap& settings = {})
    {
        for (auto it = settings.begin(); it != settings.end(); ++it)
            defaults.setValue(it.key(), it.value());
        shell = std::make_unique<AppShell>(AppShell::Services{
            .defaults = defaults,
            .clock = clock,
            .scheduler = scheduler,
            .motion = motion,
            .nav = nav,
            .startSync = [this] { ++syncStarts; },
            .syncEntitled = [] { return false; },
            .syncCheck = [this] { ++syncChecks; },
            .compileBlocker = {},
            .showSetup = [this] { ++setupShown; },
            .touchUpdates = {},
            .quit = [this] { ++quits; },
            .awaitLibrary = {},
        });
    }

    bool libraryShown() const { return topLevel<LibraryWindow>() && topLevel<LibraryWindow>()->isVisible(); }
};

} // namespace

class TestAppShell : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // No window of one test may count as "on screen" in the next.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
    }

    // At launch the library window opens when the presence and a finished setup ask for it, and also when
    // no tray icon can be seen at all (no tray host here, or "dock"), unless the setup window took the
    // screen. Sync starts in every case.
    void launch_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("library");
        QTest::addColumn<int>("setup");
        QTest::newRow("no tray host, menubar")
            << QVariantMap{{"onboarded", true}, {"appPresence", "menubar"}} << true << 0;
        QTest::newRow("both") << QVariantMap{{"onboarded", true}, {"appPresence", "both"}} << true << 0;
        QTest::newRow("no tray host, first run") << QVariantMap{} << true << 1;
    }
    void launch()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(bool, library);
        QFETCH(int, setup);
        Fixture f(settings);
        f.shell->launch();
        QCOMPARE(f.libraryShown(), library);
        QCOMPARE(f.syncStarts, 1);
        QCOMPARE(f.setupShown, setup);
        // The window's coming on screen asked for a sync check and a presence decision.
        QCOMPARE(f.syncChecks, library ? 1 : 0);
        f.scheduler.runDue();
        QCOMPARE(f.shell->presence().policy(), library ? Presence::Policy::Regular : Presence::Policy::Accessory);
    }

    // showLibrary() answers false and changes nothing before the window exists; a second start then opens
    // it, and later brings the same window forward.
    void reopen()
    {
        Fixture f({{"onboarded", true}});
        QVERIFY(!f.shell->showLibrary());
        QVERIFY(!topLevel<LibraryWindow>());

        f.shell->reopen();
        QVERIFY(f.libraryShown());
        LibraryWindow* window = topLevel<LibraryWindow>();
        window->close();
        f.scheduler.runDue();
        QCOMPARE(f.shell->presence().policy(), Presence::Policy::Accessory);

        f.shell->reopen();
        QCOMPARE(topLevel<LibraryWindow>(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(f.shell->presence().policy(), Presence::Policy::Regular);
    }

    // Before setup is done a second start shows the setup, not the library.
    void reopenDuringFirstRun()
    {
        Fixture f;
        f.shell->reopen();
        QCOMPARE(f.setupShown, 1);
        QVERIFY(!topLevel<LibraryWindow>());
    }

    // Until setup is done, every way in brings setup forward: the tray's "Open Brambin", a click on the icon,
    // "Open Library", "Settings…" and a second start while the library window is open; neither the popover
    // nor the library window shows over it.
    void unfinishedSetupFromEveryWayIn()
    {
        Fixture f;
        TrayItem& tray = f.shell->tray();
        part<QAction>(trayMenuOf(tray), "popoverAction")->trigger();
        QCOMPARE(f.setupShown, 1);
        emit trayIconOf(tray)->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(f.setupShown, 2);
        QVERIFY(!f.shell->popover().isVisible());
        part<QAction>(trayMenuOf(tray), "libraryAction")->trigger();
        part<QAction>(trayMenuOf(tray), "settingsAction")->trigger();
        QCOMPARE(f.setupShown, 4);
        QVERIFY(!f.libraryShown());

        // A library window opened at launch (no tray host) stays behind setup at a second start.
        f.shell->openLibrary();
        f.shell->reopen();
        QCOMPARE(f.setupShown, 5);

        f.defaults.setValue("onboarded", true);
        part<QAction>(trayMenuOf(tray), "popoverAction")->trigger();
        QVERIFY(f.shell->popover().isVisible());
        QCOMPARE(f.setupShown, 5);
    }

    // "Settings…" shows the settings section in the library window, from the window's command and from the
    // tray menu; asked again while shown, it only brings the window forward.
    void settings()
    {
        Fixture f({{"onboarded", true}});
        QSignalSpy sectionChanges(&f.nav, &LibraryNav::sectionChanged);
        part<QAction>(trayMenuOf(f.shell->tray()), "settingsAction")->trigger();
        QVERIFY(f.libraryShown());
        QCOMPARE(f.nav.section(), LibrarySection::fixed(LibrarySection::Kind::Settings));
        QCOMPARE(sectionChanges.count(), 1);

        f.nav.setSection(LibrarySection::fixed(LibrarySection::Kind::Inbox));
        topLevel<LibraryWindow>()->settingsAction()->trigger();
        QCOMPARE(f.nav.section(), LibrarySection::fixed(LibrarySection::Kind::Settings));
        topLevel<LibraryWindow>()->settingsAction()->trigger();
        QCOMPARE(sectionChanges.count(), 3);
        QVERIFY(f.libraryShown());
    }

    // Without a tray host the library window is the way to every command: the launch shows it, Ctrl+, opens
    // the settings and Ctrl+Q quits; closing it neither quits nor asks anything.
    void commandsWithoutTrayHost()
    {
        Fixture f({{"onboarded", true}});
        QVERIFY(!f.shell->tray().onScreen());
        f.shell->launch();
        LibraryWindow* window = topLevel<LibraryWindow>();
        QVERIFY(f.libraryShown());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(f.nav.section(), LibrarySection::fixed(LibrarySection::Kind::Settings));
        QCOMPARE(part<QAction>(window, "quitAction")->text(), QStringLiteral("Quit Brambin"));
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(f.quits, 1);

        QVERIFY(window->close());
        QVERIFY(!f.libraryShown());
        QCOMPARE(f.quits, 1);
        QVERIFY(!QApplication::activeModalWidget());
        f.shell->reopen();
        QVERIFY(f.libraryShown());
    }

    // The tray menu: the popover first, then "Open Library", "Settings…" and "Quit Brambin"; a left click on
    // the icon toggles the popover.
    void trayMenu()
    {
        Fixture f({{"onboarded", true}});
        TrayItem& tray = f.shell->tray();
        QStringList titles;
        QList<QAction*> shown;
        for (QAction* action : trayMenuOf(tray)->actions()) {
            if (action->isVisible() && !action->isSeparator()) {
                shown << action;
                titles << action->text();
            }
        }
        QCOMPARE(titles, (QStringList{"Open Brambin", "Open Library", "Settings…\tCtrl+,", "Quit Brambin"}));
        QCOMPARE(shown.first(), part<QAction>(trayMenuOf(tray), "popoverAction"));

        part<QAction>(trayMenuOf(tray), "popoverAction")->trigger();
        QVERIFY(f.shell->popover().isVisible());
        emit trayIconOf(tray)->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!f.shell->popover().isVisible());
        emit trayIconOf(tray)->activated(QSystemTrayIcon::Trigger);
        QVERIFY(f.shell->popover().isVisible());

        part<QAction>(trayMenuOf(tray), "libraryAction")->trigger();
        QVERIFY(f.libraryShown());
        // The popover and the library window: only the library is a titled window.
        QVERIFY(f.shell->titledWindowShown());
        topLevel<LibraryWindow>()->hide();
        QVERIFY(!f.shell->titledWindowShown());

        // Quitting is asked of an item of its own, so this test keeps running.
        TrayItem lone(f.defaults);
        QSignalSpy quitAsked(&lone, &TrayItem::quitRequested);
        part<QAction>(trayMenuOf(lone), "quitAction")->trigger();
        QCOMPARE(quitAsked.count(), 1);
        // The shell's own item quits through the shell.
        part<QAction>(trayMenuOf(tray), "quitAction")->trigger();
        QCOMPARE(f.quits, 1);
    }

    // On a Wayland session the application cannot tell where the pointer is (its windows see it only over
    // them): with no place from the tray host, the popover opens at the top right of the screen's free area,
    // under the panel, not where the pointer was last seen.
    void popoverWithNoPlaceOnWayland()
    {
        const std::optional<QByteArray> session =
            qEnvironmentVariableIsSet("XDG_SESSION_TYPE") ? std::optional(qgetenv("XDG_SESSION_TYPE")) : std::nullopt;
        qputenv("XDG_SESSION_TYPE", "wayland");
        Fixture f({{"onboarded", true}});
        QCursor::setPos(200, 300);
        emit trayIconOf(f.shell->tray())->activated(QSystemTrayIcon::Trigger);
        if (session)
            qputenv("XDG_SESSION_TYPE", *session);
        else
            qunsetenv("XDG_SESSION_TYPE");
        PopoverWindow& popover = f.shell->popover();
        QVERIFY(popover.isVisible());
        const QRect available = popover.screen()->availableGeometry();
        QCOMPARE(popover.geometry().topRight(),
                 QPoint(available.right() - DS::Style::popover.iconGap, available.top() + DS::Style::popover.iconGap));
    }

    // The icon follows "menuIcon", and the item is wanted unless "appPresence" is exactly "dock".
    void trayIcon()
    {
        Fixture f;
        TrayItem& tray = f.shell->tray();
        QCOMPARE(tray.iconName(), QStringLiteral("hand-grabbing-duotone"));
        QVERIFY(!tray.icon().isNull());
        const qint64 hand = tray.icon().cacheKey();
        f.defaults.setValue(QStringLiteral("menuIcon"), QStringLiteral("fish"));
        QCOMPARE(tray.iconName(), QStringLiteral("fish-simple-duotone"));
        QVERIFY(tray.icon().cacheKey() != hand);

        QVERIFY(tray.wanted());
        f.defaults.setValue(QStringLiteral("appPresence"), QStringLiteral("dock"));
        QVERIFY(!tray.wanted());
        QVERIFY(!trayIconOf(tray)->isVisible());
        f.defaults.setValue(QStringLiteral("appPresence"), QStringLiteral("both"));
        QVERIFY(tray.wanted());
        QVERIFY(trayIconOf(tray)->isVisible());
    }

    // Where the session bus has a StatusNotifierWatcher the item is the application's own, registered there in
    // place of Qt's icon (which would show a second one), its images in the ink of the desktop's appearance. A
    // host's click opens the popover at the place clicked; "dock" takes the item off the bus.
    void trayItemOnTheBus()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        PrivateSessionBus bus;
        const QString address = bus.start();
        QVERIFY(!address.isEmpty());
        QThread thread;
        thread.start();
        const auto stopThread = qScopeGuard([&] {
            thread.quit();
            thread.wait();
        });
        FakeStatusNotifierWatcher watcher(QDBusConnection::connectToBus(address, "watcher"));
        // It answers on a thread of its own, as another process would: whether a host is there is asked blocking.
        watcher.moveToThread(&thread);
        QVERIFY(watcher.serve());
        watcher.hostRegistered = true;
        const QDBusConnection app = QDBusConnection::connectToBus(address, "app");
        const QDBusConnection host = QDBusConnection::connectToBus(address, "host");

        Defaults defaults;
        TrayItem tray(defaults, app);
        tray.setDesktopScheme([] { return ColorScheme::Dark; });
        QVERIFY(tray.onScreen());
        QVERIFY(!trayIconOf(tray)->isVisible());
        QTRY_COMPARE(watcher.registered.size(), 1);
        const QString item = watcher.registered.first();

        QDBusMessage get =
            QDBusMessage::createMethodCall(item, StatusNotifierItem::kPath, "org.freedesktop.DBus.Properties", "Get");
        get << QString::fromLatin1(StatusNotifierItem::kInterface) << QStringLiteral("IconPixmap");
        QList<TrayPixmap> pixmaps;
        host.call(get, QDBus::BlockWithGui)
                .arguments()
                .value(0)
                .value<QDBusVariant>()
                .variant()
                .value<QDBusArgument>() >>
            pixmaps;
        QVERIFY(!pixmaps.isEmpty());
        const QColor ink = TrayItem::inkOn(std::nullopt, ColorScheme::Dark);
        int inked = 0;
        for (const TrayPixmap& pixmap : pixmaps) {
            for (qsizetype at = 0; at + 3 < pixmap.argb.size(); at += 4) {
                if (uchar(pixmap.argb[at]) != 0xff)
                    continue;
                QCOMPARE(QColor(uchar(pixmap.argb[at + 1]), uchar(pixmap.argb[at + 2]), uchar(pixmap.argb[at + 3])),
                         ink);
                ++inked;
            }
        }
        QVERIFY(inked > 0);

        QSignalSpy toggled(&tray, &TrayItem::popoverToggled);
        QDBusMessage activate =
            QDBusMessage::createMethodCall(item, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, "Activate");
        activate << 640 << 500;
        host.asyncCall(activate);
        QTRY_COMPARE(toggled.count(), 1);
        QCOMPARE(toggled.first().value(0).toRect(), QRect());
        QCOMPARE(toggled.first().value(1).toPoint(), QPoint(640, 500));

        defaults.setValue(QStringLiteral("appPresence"), QStringLiteral("dock"));
        QVERIFY(!app.interface()->isServiceRegistered(item));
        QVERIFY(!trayIconOf(tray)->isVisible());
    }

    // The icon's ink stands out on the panel it sits on, whatever the application's own "theme": read from
    // the panel when the screen shows it, else following the desktop's appearance.
    void trayInk_data()
    {
        QTest::addColumn<std::optional<QColor>>("panel");
        QTest::addColumn<int>("desktop");
        QTest::addColumn<QColor>("ink");
        const QColor dark(0x111213);
        const QColor light(0xEDEDE6);
        const int lightDesktop = int(ColorScheme::Light);
        const int darkDesktop = int(ColorScheme::Dark);
        QTest::newRow("light panel, dark desktop") << std::optional(QColor(0xF2F2F2)) << darkDesktop << dark;
        QTest::newRow("dark panel, light desktop") << std::optional(QColor(0x202124)) << lightDesktop << light;
        QTest::newRow("mid grey panel") << std::optional(QColor(0x808080)) << darkDesktop << dark;
        QTest::newRow("deep blue panel") << std::optional(QColor(0x1E3A8A)) << lightDesktop << light;
        QTest::newRow("unknown panel, dark desktop") << std::optional<QColor>() << darkDesktop << light;
        QTest::newRow("unknown panel, light desktop") << std::optional<QColor>() << lightDesktop << dark;
    }
    void trayInk()
    {
        QFETCH(std::optional<QColor>, panel);
        QFETCH(int, desktop);
        QFETCH(QColor, ink);
        QCOMPARE(TrayItem::inkOn(panel, ColorScheme(desktop)), ink);
    }

    // On a panel at twice the density the icon shows an image drawn at that density, pixel for pixel, not a
    // larger one shrunk.
    void trayIconSharpAtScaleTwo()
    {
        const QString name = QStringLiteral("hand-grabbing-duotone");
        const QImage shown = TrayItem::makeIcon(name, Qt::black)
                                 .pixmap(QSize(22, 22), 2.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        QImage drawn(44, 44, QImage::Format_ARGB32);
        drawn.setDevicePixelRatio(2);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        DuoIcon::shared().paint(painter, QRectF(2, 2, 18, 18), name, Qt::black);
        painter.end();
        QCOMPARE(shown.size(), drawn.size());
        QCOMPARE(shown, drawn);
    }
};

QTEST_MAIN(TestAppShell)
#include "TestAppShell.moc"
