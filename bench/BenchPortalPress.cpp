// A press of the capture shortcut on Wayland, from the portal's Activated signal to the front tab read: the
// signal crosses a session bus to the portal backend, the front window is found by its active mark on the
// accessibility bus, and the page showing in it is read. A scripted portal and a scripted browser tree answer
// on a private bus, each on a thread of its own as other processes would; what is measured is Brambin's side
// of the press, which the X11 key grab shares from the front tab read on.

#include "CoreBenchMain.h"
#include "platform/linux/FrontmostApplicationAtspi.h"
#include "platform/linux/GlobalHotKeyPortal.h"
#include "platform/linux/TabReaderAtspi.h"
#include "support/FakeAccessibilityBus.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QThread>
#include <memory>

namespace {

// Processes events until `done` holds or ten seconds pass; false then.
template <class Done> bool spinUntil(Done done)
{
    const QDeadlineTimer deadline(10'000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Desktop
{
    Desktop()
    {
        address = bus.start();
        TabReaderAtspi::registerTypes();
        FakeGlobalShortcutsPortal::registerTypes();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        servers.start();
        accessibility.address = address;
        accessibility.moveToThread(&servers);
        accessibilityBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "bench-atspi"));
        accessibilityBus->registerService("org.a11y.atspi.Registry");
        accessibilityBus->registerVirtualObject("/org/a11y/atspi/accessible", &accessibility, QDBusConnection::SubPath);
        accessibility.setFirefox(accessibilityBus->baseService());

        portalBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "bench-portal"));
        portal = std::make_unique<FakeGlobalShortcutsPortal>(*portalBus);
        portal->moveToThread(&servers);
        portal->serve();
    }
    ~Desktop()
    {
        portal->stop();
        accessibilityBus.reset();
        portalBus.reset();
        QDBusConnection::disconnectFromBus("bench-atspi");
        QDBusConnection::disconnectFromBus("bench-portal");
        servers.quit();
        servers.wait();
    }

    PrivateSessionBus bus;
    QString address;
    QThread servers;
    FakeAccessibilityBus accessibility;
    std::unique_ptr<QDBusConnection> accessibilityBus;
    std::unique_ptr<QDBusConnection> portalBus;
    std::unique_ptr<FakeGlobalShortcutsPortal> portal;
};

void BM_PortalPressToFrontTab(benchmark::State& state)
{
    Desktop desktop;
    if (desktop.address.isEmpty()) {
        state.SkipWithError("dbus-daemon could not start");
        return;
    }
    const QString address = desktop.address;
    const auto firefox = [](qint64) { return QStringLiteral("org.mozilla.firefox"); };
    TabReaderAtspi::Options options;
    options.busAddress = [address] { return address; };
    options.identify = firefox;
    options.pause = [](std::chrono::milliseconds) {};
    FrontmostApplicationAtspi* frontPointer = nullptr;
    options.frontWindow = [&frontPointer] { return frontPointer->window(); };
    TabReaderAtspi reader(options);
    FrontmostApplicationAtspi front({[&reader] { return reader.activeWindow(); }, {}, firefox});
    frontPointer = &front;

    GlobalHotKeyPortal hotKey(QDBusConnection::connectToBus(address, "bench-app"));
    std::optional<Tab> read;
    bool answered = false;
    // What the capture controller does at a press, up to the tab read.
    hotKey.setAction([&] {
        reader.read(front.appId(), [&](TabReader::Result result) {
            read = result.tab;
            answered = true;
        });
    });
    hotKey.registerKey(2, 0x100);
    if (!spinUntil([&] { return !hotKey.assignedKeys().isEmpty(); })) {
        state.SkipWithError("the portal bound nothing");
        return;
    }
    const QString session = desktop.portal->sessions.last();
    for (auto _ : state) {
        answered = false;
        desktop.portal->activate(session, QStringLiteral("pluck"));
        if (!spinUntil([&] { return answered; }) || !read ||
            read->url != QLatin1String("https://front.example/a?b=1")) {
            state.SkipWithError("the press read no tab");
            break;
        }
    }
    QDBusConnection::disconnectFromBus("bench-app");
}
BENCHMARK(BM_PortalPressToFrontTab)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BRAMBIN_CORE_BENCHMARK_MAIN();
