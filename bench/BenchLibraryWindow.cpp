// The library window shown over a 100,000-link library while an agent works: the real window at its default
// size on a desktop of the program's own (an X server, a window manager, accessibility on; see BenchDesktop), laid
// out, painted and taken by the X server, on a folder with the inspector open, and every model the application keeps
// over the store listening (the tray popover's list, filing). Each agent change (a save, a note, a move, an archive)
// comes through the agent server's dispatch as a tool call does, and is timed on the GUI thread from the call
// until its answer is out and the window has drawn the change; the same with the window closed beside it. Starts of
// their own measure what the application holds there: over 100,000 links (in a few folders and in 50,000) against
// links.json, over a million links after a day's saves against after the start, the time to the first agent
// answer against the store's reading of the library within the same start, and the frames while "Show all" puts a
// note of 10 MB in the inspector.
#include "BenchDesktop.h"
#include "BenchMeasure.h"
#include "LibraryFixture.h"
#include "PopoverStandIns.h"
#include "app/librarywindow/LibraryScreens.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "details/view/NoteEditor.h"
#include "filing/FilingDispatch.h"
#include "mcp/HTTPRequest.h"
#include "mcp/HTTPResponse.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPTools.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "navigation/SectionLinks.h"
#include "store/LinkStore.h"
#include "store/StoreThreads.h"
#include "support/LibraryPanes.h"
#include "support/PlainScreens.h"
#include "support/RecordingNotice.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kLinks = 100'000;

// With BRAMBIN_BENCH_LONG_EVENTS=<ms> set, each outermost event that takes at least that long on the GUI thread
// (CPU time) is printed to stderr with its kind and receiver, to find what a long change spent its time on.
class TimedApp final : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        // With BRAMBIN_BENCH_PAINTS set, every widget drawn, the time its own drawing took and the part of it
        // drawn: its bounds, and the rectangles and the area of the region when that is more than one rectangle.
        if (m_paints && event->type() == QEvent::Paint && receiver->isWidgetType()) {
            bool handled = false;
            const double took = threadSeconds([&] { handled = QApplication::notify(receiver, event); });
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            const QRect drawn = region.boundingRect();
            qint64 area = 0;
            QByteArray parts;
            for (const QRect& part : region) {
                area += qint64(part.width()) * part.height();
                parts += QByteArray::number(part.width()) + 'x' + QByteArray::number(part.height()) + '+' +
                         QByteArray::number(part.x()) + '+' + QByteArray::number(part.y()) + ' ';
            }
            std::fprintf(stderr, "  paint %.2f ms %s %s %dx%d", took * 1e3, receiver->metaObject()->className(),
                         qPrintable(receiver->objectName()), drawn.width(), drawn.height());
            if (region.rectCount() > 1)
                std::fprintf(stderr, " area %lld in %s", area, parts.constData());
            std::fprintf(stderr, "\n");
            return handled;
        }
        if (m_longMs < 0 || m_depth > 0)
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        const QByteArray receiverName =
            QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8();
        bool handled = false;
        ++m_depth;
        const double took = threadSeconds([&] { handled = QApplication::notify(receiver, event); });
        --m_depth;
        if (took * 1e3 >= m_longMs)
            std::fprintf(stderr, "  long event %.1f ms: type %d to %s\n", took * 1e3, int(type),
                         receiverName.constData());
        return handled;
    }
    // Prints a piece of work run outside an event the same way.
    static void timed(const char* what, const std::function<void()>& work)
    {
        auto* app = static_cast<TimedApp*>(QCoreApplication::instance());
        const double took = threadSeconds([&] {
            ++app->m_depth;
            work();
            --app->m_depth;
        });
        if (app->m_longMs >= 0 && took * 1e3 >= app->m_longMs)
            std::fprintf(stderr, "  long %s %.1f ms\n", what, took * 1e3);
    }

private:
    double m_longMs = qEnvironmentVariableIsSet("BRAMBIN_BENCH_LONG_EVENTS")
                          ? qEnvironmentVariable("BRAMBIN_BENCH_LONG_EVENTS").toDouble()
                          : -1;
    bool m_paints = qEnvironmentVariableIsSet("BRAMBIN_BENCH_PAINTS");
    int m_depth = 0;
};
const QString kShown = QStringLiteral("Dev");

QString newAddress()
{
    static int next = 0;
    return QStringLiteral("https://github.com/agent/window-%1-%2").arg(QCoreApplication::applicationPid()).arg(++next);
}

// Everything the event loop has to do now, drawing included, until the X server holds the frame.
void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    BenchDesktop::sync();
}

// The application over a library of `count` links in a folder of its own, with the agent server's dispatch,
// and the library window made and shown on a folder with a link selected when `open`.
struct App
{
    QTemporaryDir own;
    QString path = own.path();
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults{path + QStringLiteral("/defaults.json")};
    NoNotice popoverNotice;
    NoPasteboard pasteboard;
    NoHost host;
    RecordingNotice notice;
    LibraryNav nav;
    QString key = QString(64, u'k');
    std::unique_ptr<LinkStore> store;
    std::unique_ptr<FilingDispatch> filing;
    std::unique_ptr<MenuContent> popover;
    std::unique_ptr<Motion> motion;
    std::unique_ptr<MCPTools> tools;
    std::unique_ptr<MCPDispatcher> dispatcher;
    std::unique_ptr<LibraryWindow> window;
    LibraryView* view = nullptr;
    double startSeconds = 0;     // from nothing until the window is shown and drawn
    double storeOpenSeconds = 0; // the store reading the library, within the start

    // `selected`: the link the inspector shows; none, the folder's first.
    App(const QList<SavedLink>& links, bool open, std::optional<QUuid> selected = std::nullopt) : m_selected(selected)
    {
        durableWrite(path + QStringLiteral("/links.json"), LibraryCodec::encodeLinks(links));
        start(open);
    }
    // Over the library the data folder `dataDir` holds.
    App(const QString& dataDir, bool open) : path(dataDir) { start(open); }
    void start(bool open)
    {
        defaults.setValue(QStringLiteral("aiSorting"), false);
        defaults.setValue(QStringLiteral("mcpToken"), key);
        startSeconds = seconds([&] {
            LinkStore::Services services{defaults, clock, scheduler, path};
            services.writeInBackground = true;
            storeOpenSeconds = seconds([&] { store = std::make_unique<LinkStore>(services); });
            nav.follow(*store);
            filing = std::make_unique<FilingDispatch>(Sorter::Services{}, defaults);
            filing->follow(*store);
            popover = std::make_unique<MenuContent>(
                MenuContent::Services{*store, defaults, clock, popoverNotice, pasteboard, host, &nav});
            motion = std::make_unique<Motion>(defaults);
            store->start();
            tools = std::make_unique<MCPTools>(defaults);
            tools->setStore(store.get());
            dispatcher = std::make_unique<MCPDispatcher>(defaults, clock, *tools);
            if (open)
                show();
        });
    }
    ~App()
    {
        window.reset();
        dispatcher.reset();
        tools.reset();
        popover.reset();
        store.reset();
    }
    void show()
    {
        nav.setSection(LibrarySection::folder(kShown));
        window = std::make_unique<LibraryWindow>(defaults, *motion, clock);
        view = new LibraryView(*window, {*store, nav, defaults, *motion, clock, scheduler}, plainScreens(notice));
        window->resize(LibraryWindow::kDefaultSize);
        window->show();
        drain();
        // The inspector open on a link of the folder shown.
        for (const SavedLink& link : store->links()) {
            if (!m_selected && link.folder == kShown && !link.archivedAt)
                m_selected = link.id;
        }
        view->state().setSelected(m_selected);
        drain();
        // A screen reader that read the rows on screen, as one does on a desktop with assistive technology.
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(
                window->findChild<QWidget*>(QStringLiteral("links"), Qt::FindChildrenRecursively))) {
            for (int i = 0; i < 30 && i < list->childCount(); ++i)
                list->child(i);
        }
    }
    HTTPRequest toolCall(const QString& tool, const QJsonObject& arguments) const
    {
        const QJsonObject message{{"jsonrpc", "2.0"},
                                  {"id", 1},
                                  {"method", "tools/call"},
                                  {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}}};
        return HTTPRequest{"POST",
                           "/mcp",
                           {{"authorization", "Bearer " + key}},
                           QJsonDocument(message).toJson(QJsonDocument::Compact)};
    }
    // Asks, runs the event loop until the answer is out, then lets the window draw what changed.
    void call(const HTTPRequest& request)
    {
        bool answered = false;
        TimedApp::timed("call", [&] { dispatcher->answer(request, [&](const HTTPResponse&) { answered = true; }); });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        drain();
    }
    std::optional<QUuid> m_selected;

    // The id of the `n`th active link in the folder shown.
    QString shownLink(int n) const
    {
        int seen = 0;
        for (const SavedLink& link : store->links()) {
            if (link.folder == kShown && !link.archivedAt && seen++ == n)
                return link.id.toString(QUuid::WithoutBraces);
        }
        return {};
    }
};

enum Change
{
    Save,
    Note,
    Move,
    Archive
};
const char* const kChanges[] = {"save", "note", "move", "archive"};

QList<SavedLink>& library()
{
    static QList<SavedLink> links = madeUpLibrary(kLinks, 0);
    return links;
}

// range(0): the change, range(1): the window open.
void guiTimePerChange(benchmark::State& state)
{
    const auto change = Change(state.range(0));
    App app(library(), state.range(1) != 0);
    int n = 0;
    double worst = 0;
    std::vector<double> times;
    for (auto _ : state) {
        HTTPRequest request;
        switch (change) {
        case Save:
            request = app.toolCall("save_link", {{"url", newAddress()}, {"folder", kShown}});
            break;
        case Note:
            request = app.toolCall("set_note", {{"id", app.shownLink(0)}, {"note", QStringLiteral("note %1").arg(n)}});
            break;
        case Move:
            request = app.toolCall("move_link", {{"id", app.shownLink(1)}, {"folder", QStringLiteral("Reading")}});
            break;
        case Archive:
            request = app.toolCall("archive_link", {{"id", app.shownLink(1)}});
            break;
        }
        ++n;
        const double took = threadSeconds([&] { app.call(request); });
        if (qEnvironmentVariableIsSet("BRAMBIN_BENCH_LONG_EVENTS"))
            std::fprintf(stderr, "%s %d: %.1f ms\n", kChanges[change], n, took * 1e3);
        worst = std::max(worst, took);
        times.push_back(took);
        state.SetIterationTime(took);
    }
    state.counters["worst_ms"] = worst * 1e3;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2] * 1e3;
    state.SetLabel(std::string(kChanges[change]) + (state.range(1) ? ", window open" : ", window closed"));
}

// Changes answered per second with eight agents each waiting for its answer before its next change (range(0): the
// window open; range(1): the change, a save of a new address, a move of a link of the folder shown to another, or an
// archive of one), each change to a link of its own.
void agentChangesPerSecond(benchmark::State& state)
{
    App app(library(), state.range(0) != 0);
    const auto change = Change(state.range(1));
    constexpr int kAgents = 8;
    constexpr int kCalls = 160;
    for (auto _ : state) {
        state.PauseTiming();
        QStringList ids;
        for (const SavedLink& link : app.store->links()) {
            if (ids.size() < kCalls && link.folder == kShown && !link.archivedAt)
                ids.append(link.id.toString(QUuid::WithoutBraces));
        }
        state.ResumeTiming();
        int asked = 0;
        int answered = 0;
        std::function<void()> ask;
        ask = [&] {
            const QString id = ids.value(asked++);
            const HTTPRequest request =
                change == Move      ? app.toolCall("move_link", {{"id", id}, {"folder", QStringLiteral("Reading")}})
                : change == Archive ? app.toolCall("archive_link", {{"id", id}})
                                    : app.toolCall("save_link", {{"url", newAddress()}, {"folder", kShown}});
            app.dispatcher->answer(request, [&](const HTTPResponse&) {
                ++answered;
                if (asked < kCalls)
                    QTimer::singleShot(0, [&] { ask(); });
            });
        };
        const double took = seconds([&] {
            for (int i = 0; i < kAgents; ++i)
                ask();
            while (answered < kCalls)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        state.SetIterationTime(took);
        state.counters["per_s"] = benchmark::Counter(kCalls / took);
    }
    state.SetLabel(std::string(kChanges[change]) + (state.range(0) ? ", window open" : ", window closed"));
}

// The median of `times`, in milliseconds.
double medianMs(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(times.size() / 2) * 1e3;
}

// Runs the event loop until everything handed to the store's writer is on disk.
void settle(LinkStore& store)
{
    store.flush();
    bool done = false;
    store.afterWrite([&done](bool) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The first agent save after start against later ones (range(0): the window open), each after the same moment
// of quiet and timed from the call until it is on disk and drawn: medians of `first_ms` over the starts and of
// `later_ms` over the later saves, and `ratio` the one against the other.
void firstSaveAgainstLater(benchmark::State& state)
{
    constexpr int kLater = 9;
    QList<double> first;
    QList<double> later;
    for (auto _ : state) {
        App app(library(), state.range(0) != 0);
        drain();
        settle(*app.store);
        const auto save = [&] {
            QEventLoop quiet;
            QTimer::singleShot(50, &quiet, &QEventLoop::quit);
            quiet.exec();
            return seconds([&] {
                app.call(app.toolCall("save_link", {{"url", newAddress()}, {"folder", kShown}}));
                settle(*app.store);
            });
        };
        first.append(save());
        for (int i = 0; i < kLater; ++i)
            later.append(save());
        state.SetIterationTime(first.constLast());
    }
    state.counters["first_ms"] = medianMs(first);
    state.counters["later_ms"] = medianMs(later);
    state.counters["ratio"] = medianMs(later) > 0 ? medianMs(first) / medianMs(later) : 0;
    state.SetLabel(state.range(0) ? "window open" : "window closed");
}

// An agent's search (range(0): the window open): the GUI time from the call until its answer is out, the first
// of a start and the later ones (medians).
void agentSearch(benchmark::State& state)
{
    App app(library(), state.range(0) != 0);
    drain();
    const QStringList queries = {QStringLiteral("github"), QStringLiteral("rust"), QStringLiteral("news")};
    QList<double> times;
    for (auto _ : state) {
        const auto request = app.toolCall("search_links", {{"query", queries.at(times.size() % queries.size())}});
        const double took = threadSeconds([&] { app.call(request); });
        times.append(took);
        state.SetIterationTime(took);
    }
    state.counters["first_ms"] = times.isEmpty() ? 0 : times.first() * 1e3;
    state.counters["later_ms"] = medianMs(times.mid(1));
    state.SetLabel(state.range(0) ? "window open" : "window closed");
}

// The sort by title: with the window open (range(0) 1) the GUI time from choosing Title A–Z until the window
// has drawn it, then each later sort (Newest first, Title A–Z in turn); closed, the store's order by title as
// an agent's or the popover's first use asks for it.
void sortByTitle(benchmark::State& state)
{
    const bool open = state.range(0) != 0;
    App app(library(), open);
    drain();
    const QString key = QString::fromLatin1(SectionLinks::kSortKey);
    QList<double> times;
    for (auto _ : state) {
        const bool az = times.size() % 2 == 0;
        const double took = threadSeconds([&] {
            if (open) {
                app.defaults.setValue(key, az ? QStringLiteral("az") : QStringLiteral("newest"));
                drain();
            } else {
                benchmark::DoNotOptimize(app.store->byTitle().size());
            }
        });
        times.append(took);
        state.SetIterationTime(took);
    }
    state.counters["first_ms"] = times.isEmpty() ? 0 : times.first() * 1e3;
    state.counters["later_ms"] = medianMs(times.mid(1));
    state.SetLabel(open ? "window open" : "window closed");
}

// Set in a process of this program that measures the application in a start of its own: the job and its words,
// separated by colons (see childJob()).
constexpr const char* kChild = "BRAMBIN_BENCH_WINDOW_CHILD";

// Runs `job` in a process of this program, on this program's desktop, and answers the figures it printed.
QList<double> inChild(const QString& job)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChild), job);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(1'800'000) || child.exitCode() != 0)
        qFatal("the measuring process failed: %s", qPrintable(job));
    QList<double> figures;
    for (const QByteArray& figure : child.readAllStandardOutput().simplified().split(' '))
        figures.append(figure.toDouble());
    return figures;
}

// Writes a library of `count` made-up links to `dir`, spread over `folders` folders (the first the folder shown)
// unless 0; answers the size of links.json.
double writeLibrary(const QString& dir, int count, int folders)
{
    QList<SavedLink> links = madeUpLibrary(count, 0);
    for (qsizetype i = 0; folders > 0 && i < links.size(); ++i)
        links[i].folder = i % folders == 0 ? kShown : QStringLiteral("Folder %1").arg(i % folders);
    const QByteArray file = LibraryCodec::encodeLinks(links);
    durableWrite(dir + QStringLiteral("/links.json"), file);
    return double(file.size());
}

// Once everything the start or a change began is done: written, the work off the GUI thread finished, drawn.
void settleAll(App& app)
{
    drain();
    settle(*app.store);
    QThreadPool::globalInstance()->waitForDone();
    StoreThreads::pool().waitForDone();
    drain();
}

// In the process of its own: the application over the library in `dir`, settled, the window open or not; prints
// the resident memory, the most it held, and the size of links.json.
int measureMemory(const QString& dir, bool open)
{
    App app(dir, open);
    settleAll(app);
    std::printf("%.0f %.0f %.0f\n", residentBytes(), peakResidentBytes(),
                double(QFileInfo(dir + QStringLiteral("/links.json")).size()));
    return 0;
}

// The resident memory of the application over 100,000 links (range(0): the window open; range(1): in that many
// folders, or 0: in the few of a made-up library) against links.json, in a start of its own; and the most it held.
void memoryAgainstFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const double file = writeLibrary(dir.path(), kLinks, int(state.range(1)));
    for (auto _ : state) {
        QList<double> figures;
        state.SetIterationTime(
            seconds([&] { figures = inChild(QStringLiteral("memory:%1:%2").arg(state.range(0)).arg(dir.path())); }));
        state.counters["rss_mb"] = figures.value(0) / 1e6;
        state.counters["peak_mb"] = figures.value(1) / 1e6;
        state.counters["file_mb"] = file / 1e6;
        state.counters["ratio"] = figures.value(0) / file;
    }
    state.SetLabel(std::string(state.range(0) ? "window open" : "window closed") + ", " +
                   (state.range(1) ? std::to_string(state.range(1)) + " folders" : "a few folders"));
}

// The inode of the file at `path`, 0 without one: a new one each time the file is replaced by a whole new file.
ino_t fileIdentity(const QString& path)
{
    struct stat status = {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

constexpr int kSaveRounds = 10;
constexpr int kSavesPerRound = 27;

// In the process of its own: the application over the library in `dir` with the window open, settled; then
// kSaveRounds rounds of kSavesPerRound agent saves each on disk, each round until links.json has taken them in.
// Prints the resident memory after the start and after the saves, the most it held, and the size of links.json.
int measureSaves(const QString& dir)
{
    App app(dir, true);
    settleAll(app);
    const double started = residentBytes();
    const QString file = dir + QStringLiteral("/links.json");
    const QString journal = dir + QStringLiteral("/links.journal");
    const auto waitForNew = [](const QString& path, ino_t before) {
        QElapsedTimer patience;
        patience.start();
        while (fileIdentity(path) == before && patience.elapsed() < 600'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    };
    for (int round = 0; round < kSaveRounds; ++round) {
        const ino_t before = fileIdentity(file);
        for (int i = 0; i < kSavesPerRound; ++i) {
            app.call(app.toolCall("save_link", {{"url", newAddress()}, {"folder", kShown}}));
            settle(*app.store);
        }
        // links.json replaced by the fold, then the journal compacted at the quiet moment after it, when what the
        // fold left is let go of.
        const ino_t journalBefore = fileIdentity(journal);
        waitForNew(file, before);
        waitForNew(journal, journalBefore);
        settleAll(app);
        std::fprintf(stderr, "  after %d saves: %.0f MB resident\n", (round + 1) * kSavesPerRound,
                     residentBytes() / 1e6);
    }
    std::printf("%.0f %.0f %.0f %.0f\n", started, residentBytes(), peakResidentBytes(), double(QFileInfo(file).size()));
    return 0;
}

// The resident memory of the application with the window open over range(0) links after kSaveRounds ×
// kSavesPerRound agent saves, each round taken into links.json, against the memory after its start (`growth`), in a
// start of its own; and the most it held.
void memoryAfterSaves(benchmark::State& state)
{
    QTemporaryDir dir;
    const double file = writeLibrary(dir.path(), int(state.range(0)), 0);
    malloc_trim(0);
    for (auto _ : state) {
        QList<double> figures;
        state.SetIterationTime(seconds([&] { figures = inChild(QStringLiteral("saves:%1").arg(dir.path())); }));
        state.counters["file_mb"] = file / 1e6;
        state.counters["rss_start_mb"] = figures.value(0) / 1e6;
        state.counters["rss_saved_mb"] = figures.value(1) / 1e6;
        state.counters["peak_mb"] = figures.value(2) / 1e6;
        state.counters["growth"] = figures.value(0) > 0 ? figures.value(1) / figures.value(0) - 1 : 0;
    }
    state.SetLabel(std::to_string(kSaveRounds * kSavesPerRound) + " saves, window open");
}

// In the process of its own: from nothing until the first agent question (list_folders) is answered, the window
// shown over the library in `dir` or not. Prints that time and the store's reading of the library within it.
int measureFirstAnswer(const QString& dir, bool open)
{
    std::optional<App> app;
    bool answered = false;
    const double took = seconds([&] {
        app.emplace(dir, open);
        app->dispatcher->answer(app->toolCall("list_folders", {}), [&](const HTTPResponse&) { answered = true; });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    });
    std::printf("%.6f %.6f\n", took, app->storeOpenSeconds);
    return 0;
}

// The first agent answer of a start over 100,000 links (range(0): the window shown in it) against the store's
// cold reading of the library in the same start, each start a process of its own: medians of `first_ms`,
// `store_open_ms` and `ratio`, and the highest ratio.
void firstAnswerAgainstStoreOpen(benchmark::State& state)
{
    QTemporaryDir dir;
    writeLibrary(dir.path(), kLinks, 0);
    QList<double> first;
    QList<double> open;
    QList<double> ratios;
    for (auto _ : state) {
        const QList<double> figures = inChild(QStringLiteral("first:%1:%2").arg(state.range(0)).arg(dir.path()));
        first.append(figures.value(0));
        open.append(figures.value(1));
        ratios.append(figures.value(1) > 0 ? figures.value(0) / figures.value(1) : 0);
        state.SetIterationTime(figures.value(0));
    }
    state.counters["first_ms"] = medianMs(first);
    state.counters["store_open_ms"] = medianMs(open);
    state.counters["ratio"] = medianMs(ratios) / 1e3;
    state.counters["worst_ratio"] = ratios.isEmpty() ? 0 : *std::max_element(ratios.cbegin(), ratios.cend());
    state.SetLabel(state.range(0) ? "window open" : "window closed");
}

int measureShowAll(bool lines);

// The job of a measuring process (see kChild); the process's exit status.
int childJob(const QString& job)
{
    const QStringList words = job.split(u':');
    const QString& kind = words.value(0);
    if (kind == QStringLiteral("memory"))
        return measureMemory(words.value(2), words.value(1) == QStringLiteral("1"));
    if (kind == QStringLiteral("saves"))
        return measureSaves(words.value(1));
    if (kind == QStringLiteral("first"))
        return measureFirstAnswer(words.value(2), words.value(1) == QStringLiteral("1"));
    if (kind == QStringLiteral("showall"))
        return measureShowAll(words.value(1) == QStringLiteral("1"));
    return 2;
}

// A library of `count` links (in a few folders, the first in the folder shown) whose first link is `huge`.
QList<SavedLink> withHugeLink(const SavedLink& huge, int count)
{
    QList<SavedLink> links = madeUpLibrary(count, 0);
    links.prepend(huge);
    return links;
}

SavedLink hugeLink()
{
    SavedLink link = SavedLink::make(QStringLiteral("https://huge.example/"), QStringLiteral("Huge"), kShown,
                                     QDateTime::currentDateTimeUtc());
    return link;
}

// The huge link with a note of 10 MB: one word, or lines of about 30 letters.
SavedLink hugeNoteLink(bool lines)
{
    constexpr qsizetype kSize = 10'000'000;
    SavedLink link = hugeLink();
    QString note;
    note.reserve(kSize);
    while (note.size() < kSize)
        note += lines ? QStringLiteral("a line of a long note, of words.\n") : QStringLiteral("abcdefghij");
    link.note = note;
    return link;
}

// The inspector over a link with a note of 10 MB (range(0): 0 one word, 1 lines of about 30 letters):
// `show_ms` the GUI time from selecting the link until the window has drawn it, then the GUI time of each
// frame as the note field scrolls down by a wheel step (back to the top at its end).
void hugeNote(benchmark::State& state)
{
    const SavedLink link = hugeNoteLink(state.range(0) != 0);
    App app(withHugeLink(link, 1'000), true, QUuid::createUuid());
    const double shown = threadSeconds([&] {
        app.view->state().setSelected(link.id);
        drain();
    });
    // The note field scrolls its own text.
    auto* field = shownPanes(*app.window).inspector->findChild<QAbstractScrollArea*>(QStringLiteral("noteEditor"));
    QScrollBar* bar = field->verticalScrollBar();
    double worst = 0;
    for (auto _ : state) {
        const double took = threadSeconds([&] {
            bar->setValue(bar->value() + 3 > bar->maximum() ? 0 : bar->value() + 3);
            drain();
        });
        worst = std::max(worst, took);
        state.SetIterationTime(took);
    }
    state.counters["show_ms"] = shown * 1e3;
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["scroll_lines"] = bar->maximum();
    state.SetLabel(state.range(0) == 0 ? "one word" : "lines");
}

// In the process of its own: "Show all" under the inspector's note of 10 MB shown capped (`lines`: lines of about 30
// letters, or one word). Prints the GUI time from the click until the X server holds the frame after it, the longest
// turn of the event loop (each with its frame) from then until the whole note is in the field, the time until then,
// the longest frame as the field then scrolls down by a wheel step (its last line reached at the end), 1 when the
// field holds the note as it is, and the floor: the shortest of five frames before the click that each redraw the
// field as it stands.
int measureShowAll(bool lines)
{
    const SavedLink link = hugeNoteLink(lines);
    App app(withHugeLink(link, 1'000), true, link.id);
    drain();
    QWidget* inspector = shownPanes(*app.window).inspector;
    auto* button = inspector->findChild<QAbstractButton*>(QStringLiteral("showWholeNote"));
    auto* field = inspector->findChild<NoteEditor*>(QStringLiteral("noteEditor"));
    const auto turn = [] {
        QCoreApplication::processEvents();
        BenchDesktop::sync();
    };
    double floor = 1e9;
    for (int frame = 0; frame < 5; ++frame) {
        floor = std::min(floor, threadSeconds([&] {
                             field->viewport()->repaint();
                             turn();
                         }));
    }
    const double click = threadSeconds([&] {
        button->click();
        turn();
    });
    double worst = click;
    QElapsedTimer whole;
    whole.start();
    while (field->isReadOnly() && whole.elapsed() < 120'000)
        worst = std::max(worst, threadSeconds(turn));
    const double wholeMs = double(whole.elapsed());
    QScrollBar* bar = field->verticalScrollBar();
    double worstScroll = 0;
    for (int step = 0; step < 20; ++step) {
        worstScroll = std::max(worstScroll, threadSeconds([&] {
                                   bar->setValue(step == 19 ? bar->maximum() : bar->value() + 3);
                                   drain();
                               }));
    }
    std::printf("%.6f %.6f %.0f %.6f %d %.6f\n", click, worst, wholeMs, worstScroll,
                field->text() == *link.note ? 1 : 0, floor);
    return 0;
}

// "Show all" under the inspector's note of 10 MB shown capped (range(0): 0 one word, 1 lines of about 30 letters), in
// a start of its own (see measureShowAll()): `click_ms`, `worst_frame_ms` until the whole note is in, `whole_ms`,
// `worst_scroll_ms`, `shown_whole`, and `floor_frame_ms`, a frame redrawing the field before the click.
void showAllOfHugeNote(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<double> figures = inChild(QStringLiteral("showall:%1").arg(state.range(0)));
        state.SetIterationTime(figures.value(0));
        state.counters["click_ms"] = figures.value(0) * 1e3;
        state.counters["worst_frame_ms"] = figures.value(1) * 1e3;
        state.counters["whole_ms"] = figures.value(2);
        state.counters["worst_scroll_ms"] = figures.value(3) * 1e3;
        state.counters["shown_whole"] = figures.value(4);
        state.counters["floor_frame_ms"] = figures.value(5) * 1e3;
    }
    state.SetLabel(state.range(0) == 0 ? "one word" : "lines");
}

// "View more" on the inspector's title of 100,000 letters without a space: the GUI time from the click until
// the title has unfolded (the reveal's frames run on the test's own clock), the slowest frame on the way, and
// the time until the title unfolds (its lines are laid out off the GUI thread).
void viewMoreOnHugeTitle(benchmark::State& state)
{
    SavedLink link = hugeLink();
    link.title = QString(100'000, u'm');
    for (auto _ : state) {
        App app(withHugeLink(link, 1'000), true, link.id);
        auto* card = shownPanes(*app.window).inspector->findChild<QWidget*>(QStringLiteral("previewCard"));
        auto* button = card->findChild<QAbstractButton*>();
        for (QAbstractButton* b : card->findChildren<QAbstractButton*>()) {
            if (b->text() == QStringLiteral("View more"))
                button = b;
        }
        double worst = 0;
        qint64 unfolded = -1;
        const double took = threadSeconds([&] {
            QElapsedTimer reveal;
            reveal.start();
            worst = threadSeconds([&] {
                button->click();
                drain();
            });
            state.counters["click_ms"] = worst * 1e3;
            // The reveal's 0.2 s after the lines are in, or 400 ms at least.
            while (reveal.elapsed() < (unfolded < 0 ? 10'000 : std::max<qint64>(400, unfolded + 300))) {
                const double frame = threadSeconds([] {
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 16);
                    drain();
                });
                if (frame > worst)
                    state.counters["worst_at_ms"] = double(reveal.elapsed());
                worst = std::max(worst, frame);
                if (unfolded < 0 && button->text() == QStringLiteral("View less"))
                    unfolded = reveal.elapsed();
            }
        });
        state.SetIterationTime(took);
        state.counters["worst_frame_ms"] = worst * 1e3;
        state.counters["unfolded_ms"] = double(unfolded);
        state.counters["card_height"] = card->height();
    }
}

} // namespace

BENCHMARK(hugeNote)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(showAllOfHugeNote)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(viewMoreOnHugeTitle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(guiTimePerChange)
    ->ArgsProduct({{Save, Note, Move, Archive}, {1, 0}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(agentChangesPerSecond)
    ->ArgsProduct({{1, 0}, {Save, Move, Archive}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// The figures an agent's change must not cost, in the same run.
BENCHMARK(firstSaveAgainstLater)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(agentSearch)->Arg(1)->Arg(0)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(sortByTitle)->Arg(1)->Arg(0)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(memoryAgainstFile)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 50'000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(memoryAfterSaves)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(firstAnswerAgainstStoreOpen)->Arg(1)->Arg(0)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    // A measuring process shows its window on the desktop of the program that started it.
    if (qEnvironmentVariableIsSet(kChild)) {
        TimedApp app(argc, argv);
        return childJob(qEnvironmentVariable(kChild));
    }
    BenchDesktop desktop;
    TimedApp app(argc, argv);
    desktop.start();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
