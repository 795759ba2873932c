// The library as the application runs it: a store over a 100,000-link library that writes on its own thread,
// with every model the application keeps over it listening (the tray popover's list, the sidebar's counts,
// the library window's state) and filing following it. Each measure runs beside the store that writes on
// the GUI thread (mode 0), in the same program, and against one durable write of the same file.
#include "BenchMeasure.h"
#include "CoreBenchMain.h"
#include "LibraryFixture.h"
#include "PopoverStandIns.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "filing/FilingDispatch.h"
#include "linkactions/Pasteboard.h"
#include "mcp/AgentSaves.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPTools.h"
#include "navigation/LibraryNav.h"
#include "navigation/LibraryWindowState.h"
#include "popover/MenuContent.h"
#include "sidebar/SidebarModel.h"
#include "store/LibraryCodec.h"
#include "store/LinkEdits.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/StoreThreads.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

// Addresses no iteration has saved before, in any run of this program.
QString newAddress()
{
    static int next = 0;
    return QStringLiteral("https://github.com/agent/saved-%1-%2").arg(QCoreApplication::applicationPid()).arg(++next);
}

// The application's store over a data folder with its listeners: in a folder of its own with a library of
// `count` links (the first `inbox` of them in Inbox), or over a folder written before. `background`: the
// store writes on its own thread.
struct App
{
    QTemporaryDir own;
    QString path;
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults{path + QStringLiteral("/defaults.json")};
    NoNotice notice;
    NoPasteboard pasteboard;
    NoHost host;
    LibraryNav nav;
    QByteArray file;
    std::unique_ptr<LinkStore> store;
    std::unique_ptr<FilingDispatch> filing;
    std::unique_ptr<MenuContent> popover;
    std::unique_ptr<SidebarModel> sidebar;
    std::unique_ptr<LibraryWindowState> window;
    double storeOpen = 0; // seconds the store took to read the library

    App(int count, int inbox, bool background) : path(own.path())
    {
        file = writeMadeUpLibrary(path, count, inbox);
        open(background);
    }
    App(const QString& dataDir, bool background) : path(dataDir) { open(background); }
    void open(bool background)
    {
        // The keyword rule, as without a model; kept in the folder for the next start.
        if (!defaults.contains(QStringLiteral("aiSorting")))
            defaults.setValue(QStringLiteral("aiSorting"), false);
        LinkStore::Services services{defaults, clock, scheduler, path};
        services.writeInBackground = background;
        storeOpen = seconds([&] { store = std::make_unique<LinkStore>(services); });
        filing = std::make_unique<FilingDispatch>(Sorter::Services{}, defaults);
        filing->follow(*store);
        popover = std::make_unique<MenuContent>(
            MenuContent::Services{*store, defaults, clock, notice, pasteboard, host, &nav});
        sidebar = std::make_unique<SidebarModel>(*store, clock);
        window = std::make_unique<LibraryWindowState>(*store, nav, defaults, clock, nullptr);
    }
    ~App()
    {
        window.reset();
        sidebar.reset();
        popover.reset();
        store.reset();
    }
    // Runs the event loop until `done` holds, then until everything handed to the writer is on disk.
    void settleUntil(const std::function<bool()>& done) const
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle();
    }
    // Runs the event loop until everything handed to the writer is on disk.
    void settle() const
    {
        store->flush();
        bool done = false;
        store->afterWrite([&done](bool) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    double oneDurableWrite() const
    {
        return seconds([&] { durableWrite(path + QStringLiteral("/floor.json"), file); });
    }
};

void reportAgainst(benchmark::State& state, double measured, double reference, const char* name)
{
    state.counters[name] = benchmark::Counter(reference * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(reference > 0 ? measured / reference : 0);
}

// The time the GUI thread works for one agent save with filing on: its own work (CPU time of the thread) from
// the call until the link is filed and everything is on disk, with every listener's work and filing's, but not
// the time it waits for the writer. `call_ms`: the call alone, until it returns.
void guiTimePerAgentSave(benchmark::State& state)
{
    App app(int(state.range(0)), 0, state.range(1) != 0);
    app.store->start();
    // The application's event loop runs before any agent can reach it.
    QCoreApplication::processEvents();
    double measured = 0;
    double reference = 0;
    double call = 0;
    for (auto _ : state) {
        const QString url = newAddress();
        const double work = threadSeconds([&] {
            call += seconds([&] { AgentSaves::saveFromAssistant(*app.store, url); });
            const QUuid id = app.store->links().constFirst().id;
            app.settleUntil([&] {
                const SavedLink* link = app.store->find(id);
                return !link || !link->isSorting(true);
            });
        });
        state.SetIterationTime(work);
        measured += work;
        reference += app.oneDurableWrite();
    }
    reportAgainst(state, measured, reference, "one_write_ms");
    state.counters["call_ms"] = benchmark::Counter(call * 1e3 / double(state.iterations()));
}

// The time the GUI thread works for deleting one link for good, a change that takes links out of the list and
// so has the write compare every link with what was written last; until everything is on disk, as above.
void guiTimePerDeletion(benchmark::State& state)
{
    App app(int(state.range(0)), 0, state.range(1) != 0);
    app.store->start();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const SavedLink link = app.store->links().at(app.store->links().size() / 2);
        state.SetIterationTime(threadSeconds([&] {
            app.store->linkArchive().deleteForever(link);
            app.settle();
        }));
    }
}

// A request of the agent server calling `tool` with `arguments`, with the key `key`.
HTTPRequest toolCall(const QString& key, const QString& tool, const QJsonObject& arguments)
{
    const QJsonObject message{{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "tools/call"},
                              {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}}};
    return HTTPRequest{
        "POST", "/mcp", {{"authorization", "Bearer " + key}}, QJsonDocument(message).toJson(QJsonDocument::Compact)};
}

// Agent saves answered per second with eight agents each waiting for its answer before the next save, over
// the agent dispatch as the server runs it.
void agentSavesPerSecond(benchmark::State& state)
{
    App app(int(state.range(0)), 0, state.range(1) != 0);
    app.store->start();
    const QString key(64, u'k');
    app.defaults.setValue(QStringLiteral("mcpToken"), key);
    MCPTools tools(app.defaults);
    tools.setStore(app.store.get());
    MCPDispatcher dispatcher(app.defaults, app.clock, tools);
    const auto request = [&key] { return toolCall(key, "save_link", {{"url", newAddress()}}); };
    constexpr int kAgents = 8;
    constexpr int kSaves = 96;
    for (auto _ : state) {
        int asked = 0;
        int answered = 0;
        std::function<void()> ask;
        ask = [&] {
            ++asked;
            // Each agent asks again on the next turn once answered, as a socket would.
            dispatcher.answer(request(), [&](const HTTPResponse&) {
                ++answered;
                if (asked < kSaves)
                    QTimer::singleShot(0, [&] { ask(); });
            });
        };
        const double took = seconds([&] {
            for (int i = 0; i < kAgents; ++i)
                ask();
            while (answered < kSaves)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        state.SetIterationTime(took);
        state.counters["saves_per_s"] = benchmark::Counter(kSaves / took);
    }
}

// One note handed over as typing pauses: the GUI thread's time for it.
void guiTimePerNote(benchmark::State& state)
{
    App app(int(state.range(0)), 0, state.range(1) != 0);
    const SavedLink link = app.store->links().at(app.store->links().size() / 2);
    QString text;
    for (auto _ : state) {
        text += QLatin1Char('a' + text.size() % 26);
        state.SetIterationTime(seconds([&] { app.store->edits().setNote(link, text); }));
        app.settle();
    }
}

// The first save after start against later ones: each an agent's save of a new address into a folder, timed
// until it is on disk. The application runs its event loop before any agent can reach it, so each start is
// followed by a turn of it; and every save comes after the same moment of quiet, so that the first is timed
// as the others are. Saves vary with the machine's load, so both are medians: `first_ms` of the first save of
// each start, `later_ms` of the later saves of every start, and `ratio` the one against the other.
void firstSaveAgainstLater(benchmark::State& state)
{
    constexpr int kLater = 9;
    constexpr int kQuietMs = 50;
    QList<double> first;
    QList<double> later;
    for (auto _ : state) {
        App app(int(state.range(0)), 0, state.range(1) != 0);
        app.store->start();
        QCoreApplication::processEvents();
        app.settle();
        const auto save = [&] {
            QEventLoop quiet;
            QTimer::singleShot(kQuietMs, &quiet, &QEventLoop::quit);
            quiet.exec();
            return seconds([&] {
                AgentSaves::saveFromAssistant(*app.store, newAddress(), QStringLiteral("t"), QStringLiteral("Dev"));
                app.settle();
            });
        };
        first.append(save());
        for (int i = 0; i < kLater; ++i)
            later.append(save());
        state.SetIterationTime(first.constLast());
    }
    const auto median = [](QList<double> times) {
        std::sort(times.begin(), times.end());
        return times.isEmpty() ? 0 : times.at(times.size() / 2);
    };
    state.counters["first_ms"] = median(first) * 1e3;
    state.counters["later_ms"] = median(later) * 1e3;
    state.counters["ratio"] = median(later) > 0 ? median(first) / median(later) : 0;
}

// Filing an Inbox backlog of range 1 links in a library of range 0 links with the keyword rule, from start-up
// until every link is filed or refused and the library is on disk.
void filingBacklog(benchmark::State& state)
{
    const int backlog = int(state.range(1));
    double measured = 0;
    double reference = 0;
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        App app(int(state.range(0)), backlog, state.range(2) != 0);
        state.ResumeTiming();
        const double took = seconds([&] {
            app.store->start();
            const auto waiting = [&] {
                const QList<SavedLink>& links = app.store->links();
                return std::any_of(links.cbegin(), links.cbegin() + backlog,
                                   [](const SavedLink& link) { return link.isSorting(true); });
            };
            QElapsedTimer patience;
            patience.start();
            while (waiting() && patience.elapsed() < 120'000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            app.settle();
        });
        state.PauseTiming();
        left += int(std::count_if(app.store->links().cbegin(), app.store->links().cbegin() + backlog,
                                  [](const SavedLink& link) { return link.isSorting(true); }));
        reference += app.oneDurableWrite();
        state.ResumeTiming();
        measured += took;
        state.SetIterationTime(took);
    }
    reportAgainst(state, measured, reference, "one_write_ms");
    state.counters["left_in_inbox"] = benchmark::Counter(double(left) / double(state.iterations()));
}

// Start-up over a library of range(0) links on disk: from nothing until the first agent question is answered
// (the store reading the library, every listener made, the backlog handed out, the agent server answering
// list_folders), against the store's reading alone in the same start.
void startUpToFirstAgentAnswer(benchmark::State& state)
{
    QTemporaryDir dir;
    writeMadeUpLibrary(dir.path(), int(state.range(0)), 0);
    const QString key(64, u'k');
    {
        Defaults stored(dir.filePath(QStringLiteral("defaults.json")));
        stored.setValue(QStringLiteral("aiSorting"), false);
        stored.setValue(QStringLiteral("mcpToken"), key);
    }
    double measured = 0;
    double reference = 0;
    for (auto _ : state) {
        std::optional<App> app;
        std::optional<MCPTools> tools;
        std::optional<MCPDispatcher> dispatcher;
        bool answered = false;
        const double took = seconds([&] {
            app.emplace(dir.path(), true);
            app->store->start();
            tools.emplace(app->defaults);
            tools->setStore(app->store.get());
            dispatcher.emplace(app->defaults, app->clock, *tools);
            dispatcher->answer(toolCall(key, "list_folders", {}), [&](const HTTPResponse&) { answered = true; });
            while (!answered)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        state.SetIterationTime(took);
        measured += took;
        reference += app->storeOpen;
        state.PauseTiming();
        dispatcher.reset();
        tools.reset();
        app.reset();
        state.ResumeTiming();
    }
    reportAgainst(state, measured, reference, "store_open_ms");
}

// The resident memory of the calling process, in bytes.
// Set in a process of this program that measures memory over the library in the folder it names.
constexpr const char* kMemoryChild = "BRAMBIN_BENCH_MEMORY_DIR";

// In the process of its own: the application's store with its listeners over the library, started and
// settled, then one agent save filed and on disk. Prints the resident memory after each.
int measureMemory(const QString& dataDir)
{
    App app(dataDir, true);
    app.store->start();
    app.settle();
    // Once the start's work off this thread is done too: the order by title made, and the keys it took for
    // that (a few megabytes for a tenth of a second) given back.
    app.store->byTitle();
    QThreadPool::globalInstance()->waitForDone();
    StoreThreads::pool().waitForDone();
    const double started = residentBytes();
    AgentSaves::saveFromAssistant(*app.store, newAddress());
    const QUuid id = app.store->links().constFirst().id;
    app.settleUntil([&] {
        const SavedLink* link = app.store->find(id);
        return !link || !link->isSorting(true);
    });
    std::printf("%.0f %.0f\n", started, residentBytes());
    return 0;
}

// The resident memory of the application's store with its listeners over a library of range(0) links, in a
// process of its own: after start (`start_ratio`: against the size of links.json) and after the first save
// (`save_growth`: against the memory after start).
void memoryAgainstFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const double file = double(writeMadeUpLibrary(dir.path(), int(state.range(0)), 0).size());
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kMemoryChild), dir.path());
        child.setProcessEnvironment(environment);
        const double took = seconds([&] {
            child.start(QCoreApplication::applicationFilePath(), {});
            child.waitForFinished(300'000);
        });
        state.SetIterationTime(took);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        const double started = figures.value(0).toDouble();
        const double saved = figures.value(1).toDouble();
        state.counters["file_mb"] = file / 1e6;
        state.counters["rss_start_mb"] = started / 1e6;
        state.counters["rss_saved_mb"] = saved / 1e6;
        state.counters["start_ratio"] = started / file;
        state.counters["save_growth"] = started > 0 ? saved / started : 0;
    }
}

} // namespace

// Library links, background writes.
BENCHMARK(guiTimePerAgentSave)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 1})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(guiTimePerDeletion)->Args({100'000, 1})->Iterations(12)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(agentSavesPerSecond)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(guiTimePerNote)->Args({100'000, 0})->Args({100'000, 1})->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(firstSaveAgainstLater)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Library links, Inbox backlog, background writes.
BENCHMARK(filingBacklog)
    ->Args({100'000, 191, 0})
    ->Args({100'000, 191, 1})
    ->Args({30'000, 3'000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Start-up and memory at 100,000 and a million links.
BENCHMARK(startUpToFirstAgentAnswer)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(memoryAgainstFile)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kMemoryChild)) {
        QCoreApplication app(argc, argv);
        return measureMemory(qEnvironmentVariable(kMemoryChild));
    }
    return runCoreBenchmarks(argc, argv);
}
