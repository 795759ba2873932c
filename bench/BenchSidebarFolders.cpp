// The library sidebar over 100,000 links in 50,000 folders, as an older file, a hand edit or an import can leave
// them, beside the same links in 10 folders: the store opened and the sidebar made, shown, laid out and drawn
// (the start); one change of the library taken in and drawn, timed on the GUI thread; and the memory of the
// whole against the size of links.json, in a process of its own.
#include "BenchMeasure.h"
#include "LibraryFixture.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "sidebar/view/LibrarySidebar.h"
#include "store/LinkStore.h"
#include "store/StoreThreads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kLinks = 100'000;
constexpr int kManyFolders = 50'000;
constexpr int kFewFolders = 10;
// Set in a process of this program that measures memory over the library in the folder it names.
constexpr const char* kMemoryChild = "BRAMBIN_BENCH_SIDEBAR_MEMORY_DIR";

// Everything the event loop has to do now, drawing included.
void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString folderName(int n)
{
    return QStringLiteral("Folder %1").arg(n);
}

// links.json of kLinks made-up links spread over `folders` folders, in `dir`; answers its size in bytes.
qint64 writeLibrary(const QString& dir, int folders)
{
    QList<SavedLink> links = madeUpLibrary(kLinks, 0);
    for (qsizetype i = 0; i < links.size(); ++i)
        links[i].folder = folderName(int(i % folders));
    const QByteArray file = LibraryCodec::encodeLinks(links);
    durableWrite(dir + QStringLiteral("/links.json"), file);
    return file.size();
}

// The store over the library in `dir` and the sidebar over it, shown at the window's size and drawn.
struct Stage
{
    QString dir;
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults;
    LibraryNav nav;
    Motion motion{defaults};
    std::unique_ptr<LinkStore> store;
    std::unique_ptr<LibrarySidebar> sidebar;

    explicit Stage(const QString& folder) : dir(folder), defaults(folder + QStringLiteral("/defaults.json"))
    {
        defaults.setValue(QStringLiteral("aiSorting"), false);
    }
    ~Stage()
    {
        sidebar.reset();
        store.reset();
    }
    void open()
    {
        LinkStore::Services services{defaults, clock, scheduler, dir};
        services.writeInBackground = true;
        store = std::make_unique<LinkStore>(services);
        nav.follow(*store);
        store->start();
        sidebar = std::make_unique<LibrarySidebar>(
            LibrarySidebar::Services{*store, nav, motion, clock, scheduler, nullptr, nullptr},
            LibrarySidebar::Actions{});
        sidebar->resize(236, 720);
        sidebar->show();
        drain();
    }
};

// The start over 50,000 folders against the start over 10, each from nothing until the sidebar is drawn.
void startAgainstTenFolders(benchmark::State& state)
{
    QTemporaryDir many;
    QTemporaryDir few;
    writeLibrary(many.path(), kManyFolders);
    writeLibrary(few.path(), kFewFolders);
    double manyTotal = 0;
    double fewTotal = 0;
    for (auto _ : state) {
        std::unique_ptr<Stage> stage = std::make_unique<Stage>(few.path());
        fewTotal += seconds([&] { stage->open(); });
        stage = std::make_unique<Stage>(many.path());
        const double took = seconds([&] { stage->open(); });
        manyTotal += took;
        state.SetIterationTime(took);
    }
    state.counters["ten_folders_ms"] = fewTotal / double(state.iterations()) * 1e3;
    state.counters["against_ten"] = manyTotal / fewTotal;
}
BENCHMARK(startAgainstTenFolders)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// range(0) folders; each change reads a link, or moves one to another folder, or adds a folder's first link,
// in turn; timed on the GUI thread from the change until the sidebar has drawn it.
void guiTimePerChange(benchmark::State& state)
{
    const int folders = int(state.range(0));
    QTemporaryDir dir;
    writeLibrary(dir.path(), folders);
    Stage stage(dir.path());
    stage.open();
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        const QUuid id = stage.store->links().at((n * 7919) % kLinks).id;
        const int kind = n % 3;
        const double took = threadSeconds([&] {
            stage.store->change([&](LibraryEdit& edit) {
                if (kind == 2) {
                    SavedLink link = SavedLink::make(QStringLiteral("https://example.org/new/%1").arg(n),
                                                     QStringLiteral("New %1").arg(n),
                                                     QStringLiteral("New folder %1").arg(n), stage.clock.now());
                    edit.prepend(link);
                    return true;
                }
                return edit.edit(id, [&](SavedLink& link) {
                    if (kind == 0)
                        link.openedAt = link.openedAt ? std::nullopt : std::optional(stage.clock.now());
                    else
                        link.folder = folderName((n * 31) % folders);
                });
            });
            drain();
        });
        ++n;
        worst = std::max(worst, took);
        state.SetIterationTime(took);
    }
    state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(guiTimePerChange)
    ->Arg(kFewFolders)
    ->Arg(kManyFolders)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// In a process of its own: the store and the sidebar over the library in `dir`, started and drawn. Prints the
// resident memory then.
int measureMemory(const QString& dir)
{
    Stage stage(dir);
    stage.open();
    // Settled: the work the start began off this thread (the order by title, the memory handed back) is done.
    QThreadPool::globalInstance()->waitForDone();
    StoreThreads::pool().waitForDone();
    drain();
    std::printf("%.0f\n", residentBytes());
    return 0;
}

// range(0) folders: the resident memory after start against the size of links.json.
void memoryAgainstFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const double file = double(writeLibrary(dir.path(), int(state.range(0))));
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
        const double resident = child.readAllStandardOutput().trimmed().toDouble();
        state.counters["file_mb"] = file / 1e6;
        state.counters["rss_mb"] = resident / 1e6;
        state.counters["against_file"] = resident / file;
    }
}
BENCHMARK(memoryAgainstFile)
    ->Arg(kFewFolders)
    ->Arg(kManyFolders)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const QByteArray dir = qgetenv(kMemoryChild); !dir.isEmpty())
        return measureMemory(QString::fromUtf8(dir));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
