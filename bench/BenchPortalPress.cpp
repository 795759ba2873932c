// A press of the capture shortcut to the front tab read, once as Wayland delivers it and once as X11 does, in
// one run: on Wayland the portal's Activated signal crosses a session bus to the portal backend; on X11 the
// keys go down through the XTest extension of a private X server and reach the key grab. Then, alike, the
// front window is found by its active mark on the accessibility bus and the page showing in it is read. A
// scripted portal and a scripted browser tree answer on a private bus, each on a thread of its own as other
// processes would; what is measured is Brambin's side of the press. Each press is timed; the median and the
// 90th percentile of the run are reported beside the mean.

#include "CoreBenchMain.h"
#include "platform/linux/FrontmostApplicationAtspi.h"
#include "platform/linux/GlobalHotKeyPortal.h"
#include "platform/linux/GlobalHotKeyX11.h"
#include "platform/linux/TabReaderAtspi.h"
#include "support/FakeAccessibilityBus.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/PrivateSessionBus.h"
#include "support/XvfbSession.h"

#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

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

constexpr int kPresses = 60;
constexpr quint32 kD = 2;         // the stored key code of D
constexpr quint32 kCommand = 256; // the stored modifier of Command, Ctrl here

// Brambin's reading of the front tab at a press, against the desktop's scripted browser.
struct FrontTab
{
    explicit FrontTab(const QString& address)
        : reader(options(address, this)), front({[this] { return reader.activeWindow(); }, {}, firefox})
    {}

    static QString firefox(qint64) { return QStringLiteral("org.mozilla.firefox"); }
    static TabReaderAtspi::Options options(const QString& address, FrontTab* self)
    {
        TabReaderAtspi::Options options;
        options.busAddress = [address] { return address; };
        options.identify = firefox;
        options.pause = [](std::chrono::milliseconds) {};
        options.frontWindow = [self] { return self->front.window(); };
        return options;
    }
    // What the capture controller does at a press, up to the tab read.
    void press()
    {
        reader.read(front.appId(), [this](TabReader::Result result) {
            read = result.tab;
            answered = true;
        });
    }
    bool readFront() const { return read && read->url == QLatin1String("https://front.example/a?b=1"); }

    TabReaderAtspi reader;
    FrontmostApplicationAtspi front;
    std::optional<Tab> read;
    bool answered = false;
};

// Times each iteration's press, from `press` to the tab read, as its manual time, then lets `after` end it; the
// median and 90th percentile in milliseconds as counters. A press that reads no tab ends the run with an error.
template <class Press, class After> void timePresses(benchmark::State& state, FrontTab& tab, Press press, After after)
{
    std::vector<double> pressMs;
    for (auto _ : state) {
        tab.answered = false;
        QElapsedTimer timer;
        timer.start();
        press();
        if (!spinUntil([&] { return tab.answered; }) || !tab.readFront()) {
            state.SkipWithError("the press read no tab");
            return;
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        pressMs.push_back(elapsed * 1000);
        after();
    }
    std::sort(pressMs.begin(), pressMs.end());
    const auto at = [&pressMs](double share) { return pressMs[size_t(share * double(pressMs.size() - 1) + 0.5)]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
}

void BM_PortalPressToFrontTab(benchmark::State& state)
{
    Desktop desktop;
    if (desktop.address.isEmpty()) {
        state.SkipWithError("dbus-daemon could not start");
        return;
    }
    FrontTab tab(desktop.address);
    GlobalHotKeyPortal hotKey(QDBusConnection::connectToBus(desktop.address, "bench-app"));
    hotKey.setAction([&tab] { tab.press(); });
    hotKey.registerKey(kD, kCommand);
    if (!spinUntil([&] { return !hotKey.assignedKeys().isEmpty(); })) {
        state.SkipWithError("the portal bound nothing");
        return;
    }
    const QString session = desktop.portal->sessions.last();
    timePresses(
        state, tab, [&] { desktop.portal->activate(session, QStringLiteral("pluck")); }, [] {});
    QDBusConnection::disconnectFromBus("bench-app");
}
BENCHMARK(BM_PortalPressToFrontTab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPresses);

void BM_X11PressToFrontTab(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("no X server");
        return;
    }
    Desktop desktop;
    if (desktop.address.isEmpty()) {
        state.SkipWithError("dbus-daemon could not start");
        return;
    }
    FrontTab tab(desktop.address);
    GlobalHotKeyX11 hotKey;
    hotKey.setAction([&tab] { tab.press(); });
    if (hotKey.registerKey(kD, kCommand) != HotKey::Outcome::Registered) {
        state.SkipWithError("the key grab was refused");
        return;
    }
    // The keyboard, as another client: the grab takes its keys as it takes a person's.
    xcb_connection_t* keyboard = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* xtest =
        xcb_connection_has_error(keyboard) ? nullptr : xcb_get_extension_data(keyboard, &xcb_test_id);
    if (!xtest || !xtest->present) {
        state.SkipWithError("the X server has no XTest");
        xcb_disconnect(keyboard);
        return;
    }
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(keyboard);
    const auto keycodeOf = [symbols](xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    };
    constexpr xcb_keysym_t kControlL = 0xffe3, kLetterD = 0x64;
    const xcb_keycode_t control = keycodeOf(kControlL), d = keycodeOf(kLetterD);
    xcb_key_symbols_free(symbols);
    const auto keys = [&](bool down) {
        const uint8_t type = down ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        for (const xcb_keycode_t key : down ? std::array{control, d} : std::array{d, control})
            xcb_test_fake_input(keyboard, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(keyboard);
    };
    timePresses(
        state, tab, [&] { keys(true); },
        [&] {
            // The keys come up, and the grab sees them come up, a while before the next press (a press at
            // the moment of a release is the key repeating).
            keys(false);
            std::free(xcb_get_input_focus_reply(keyboard, xcb_get_input_focus(keyboard), nullptr));
            const QDeadlineTimer pause(50);
            while (!pause.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        });
    xcb_disconnect(keyboard);
}
BENCHMARK(BM_X11PressToFrontTab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPresses);

} // namespace

// A private X server for the key grab; the Wayland press runs without one as well.
int main(int argc, char** argv)
{
    XvfbSession xvfb;
    qputenv("QT_QPA_PLATFORM", xvfb.running() ? "xcb" : "offscreen");
    return runBenchmarksUnder<QGuiApplication>(argc, argv);
}
