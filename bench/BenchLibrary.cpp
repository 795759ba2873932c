// The library's write step and read against the two references the goals are set by: a straightforward
// QJsonDocument encode-and-write / read-and-decode, and the durable write of the same bytes alone. Then the
// paths that grow with the library: the first write after start, an import into a full library, and filing
// an Inbox backlog.
#include "CoreBenchMain.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "filing/FilingDispatch.h"
#include "importexport/ImportMerge.h"
#include "mcp/AgentSaves.h"
#include "store/LinkEdits.h"
#include "store/LinkStore.h"
#include "support/FakeScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

class BenchStore : public LinkStore
{
public:
    // Started at once, as the application starts its store; nothing follows it.
    explicit BenchStore(const Services& services) : LinkStore(services) { start(); }
    using LinkStore::editLink;
    using LinkStore::load;
    using LinkStore::persist;
    using LinkStore::setLinks;
};

// Links shaped like a real library: most plucked from a browser, summarised, some read, a few archived,
// pinned or noted; titles and summaries partly outside ASCII.
QList<SavedLink> library(int count)
{
    static const QStringList kWords = {"rust",    "async",  "design", "über",   "systems", "notes",    "guide",
                                       "café",    "memory", "kernel", "typing", "gardens", "review",   "qt",
                                       "release", "—",      "why",    "data",   "layout",  "お知らせ", "build"};
    static const QStringList kHosts = {"github.com",       "news.ycombinator.com",  "www.nytimes.com",
                                       "blog.example.org", "developer.mozilla.org", "arxiv.org",
                                       "www.youtube.com"};
    static const QStringList kFolders = {"Inbox", "Dev", "Reading", "Recipes", "Research", "Travel"};
    std::mt19937 random(42);
    auto pick = [&](const QStringList& from) { return from[int(random() % from.size())]; };
    auto words = [&](int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out.append(pick(kWords));
        return out.join(QLatin1Char(' '));
    };
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QDateTime recently = QDateTime::currentDateTimeUtc().addDays(-1);
    QList<SavedLink> links;
    links.reserve(count);
    for (int i = 0; i < count; ++i) {
        SavedLink link = SavedLink::make(QStringLiteral("https://%1/%2/%3-%4?ref=home")
                                             .arg(pick(kHosts), words(2).replace(' ', '/'), words(3).replace(' ', '-'))
                                             .arg(i),
                                         words(8), pick(kFolders), start.addSecs(qint64(i) * 600));
        if (random() % 10 < 8) {
            link.source = QStringLiteral("Firefox");
            link.sourceID = QStringLiteral("org.mozilla.firefox");
        }
        if (random() % 10 < 7)
            link.summary = words(22) + QLatin1Char('.');
        if (random() % 2)
            link.openedAt = link.savedAt.addSecs(3600);
        if (random() % 20 == 0)
            link.archivedAt = recently; // older ones would be purged when the store starts
        if (random() % 50 == 0)
            link.pin = i;
        if (random() % 25 == 0)
            link.note = words(12);
        link.updatedAt = link.savedAt;
        links.append(link);
    }
    return links;
}

QByteArray straightforwardEncode(const QList<SavedLink>& links)
{
    QJsonArray array;
    for (const SavedLink& link : links)
        array.append(link.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QList<SavedLink> straightforwardDecode(const QByteArray& bytes)
{
    QList<SavedLink> links;
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    links.reserve(array.size());
    for (const QJsonValue& value : array)
        links.append(*SavedLink::fromJson(value.toObject()));
    return links;
}

void durableWrite(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// One data folder with the library written once by the store, shared by every benchmark of one size.
struct Fixture
{
    QTemporaryDir dir;
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults;
    QList<SavedLink> links;
    QByteArray fileBytes;

    explicit Fixture(int count) : links(library(count))
    {
        BenchStore store({defaults, clock, scheduler, dir.path()});
        store.setLinks(links);
        store.persist();
        links = store.links();
        fileBytes = readFile(store.linksPath());
    }
    LinkStore::Services services() { return {defaults, clock, scheduler, dir.path()}; }

    static Fixture& of(int count)
    {
        static std::map<int, std::unique_ptr<Fixture>> fixtures;
        auto& slot = fixtures[count];
        if (!slot)
            slot = std::make_unique<Fixture>(count);
        return *slot;
    }
};

void persistOneChanged(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    BenchStore store(f.services());
    store.persist(); // the first write after start encodes everything once
    const QUuid id = store.links()[store.links().size() / 2].id;
    int round = 0;
    for (auto _ : state) {
        store.editLink(id, [&](SavedLink& l) { l.note = QString::number(++round); });
        store.persist();
    }
    state.SetBytesProcessed(state.iterations() * f.fileBytes.size());
}

// Seconds `work` takes.
template <class Work> double seconds(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Reports the manual time of the measured path and how it compares with `reference`, both summed over the
// same iterations: the two run in turn in one loop, so the heap and the page cache treat them alike.
void report(benchmark::State& state, double measured, double reference, const char* referenceName)
{
    state.counters[referenceName] = benchmark::Counter(reference * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(reference > 0 ? measured / reference : 0);
}

// One keystroke of a note as the inspector hands it over: the store's note change with its library write.
void noteKeystroke(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    BenchStore store(f.services());
    store.persist();
    const SavedLink link = store.links()[store.links().size() / 2];
    QString text;
    for (auto _ : state) {
        text += QLatin1Char('a' + text.size() % 26);
        store.edits().setNote(link, text);
    }
    state.SetBytesProcessed(state.iterations() * f.fileBytes.size());
}

// An agent saving into Inbox with filing on (the keyword rule, as without a model): the time until its answer,
// and with `filed` set the time until filing has written its folder too, which is what the answer used to wait
// for.
void agentSave(benchmark::State& state, bool filed)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    FilingDispatch filing(Sorter::Services{}, f.defaults);
    LinkStore store(f.services());
    filing.follow(store);
    store.start();
    QCoreApplication::processEvents();
    // Every run saves addresses no run before it saved: the fixture's folder keeps what earlier runs wrote, and
    // an address saved already is answered without a write.
    static int round = 0;
    for (auto _ : state) {
        const QString url =
            QStringLiteral("https://github.com/agent/saved-%1-%2").arg(QCoreApplication::applicationPid()).arg(++round);
        const QUuid id = AgentSaves::saveFromAssistant(store, url).id;
        if (!filed)
            state.PauseTiming();
        // Filed into a folder, or refused by every folder.
        while (store.find(id)->isSorting(true))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!filed)
            state.ResumeTiming();
    }
}

void agentSaveAnswered(benchmark::State& state)
{
    agentSave(state, false);
}

void agentSaveFiled(benchmark::State& state)
{
    agentSave(state, true);
}

void load(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    // The read alone: the file, its decoding and the snapshot, without the store's other start-up steps;
    // against the straightforward read-and-decode, in turn.
    BenchStore store(f.services());
    const QString path = f.dir.filePath(QStringLiteral("links.json"));
    double measured = 0;
    double reference = 0;
    for (auto _ : state) {
        const double took = seconds([&] { store.load(LinkStore::Read(f.services().dataDir)); });
        if (store.links().size() != f.links.size())
            state.SkipWithError("library not read");
        benchmark::DoNotOptimize(store.links().data());
        reference += seconds([&] {
            if (straightforwardDecode(readFile(path)).size() != f.links.size())
                state.SkipWithError("library not read");
        });
        measured += took;
        state.SetIterationTime(took);
    }
    state.SetBytesProcessed(state.iterations() * f.fileBytes.size());
    report(state, measured, reference, "reference_ms");
}

// The first write after start against a later write of the same one-link change, in turn: the first may not
// cost more than a later one for having just read the file.
void firstPersistAfterLoad(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    double first = 0;
    double later = 0;
    int round = 0;
    for (auto _ : state) {
        auto store = std::make_unique<BenchStore>(f.services());
        const QUuid id = store->links()[store->links().size() / 2].id;
        store->editLink(id, [&](SavedLink& l) { l.note = QString::number(++round); });
        const double took = seconds([&] { store->persist(); });
        store->editLink(id, [&](SavedLink& l) { l.note = QString::number(++round); });
        later += seconds([&] { store->persist(); });
        first += took;
        state.SetIterationTime(took);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    report(state, first, later, "later_ms");
}

// Counts the library writes: every write tells sync once.
class CountingSync final
{
public:
    void follow(const LinkStore& store)
    {
        QObject::connect(&store, &LinkStore::localChanges, &store, [this] { ++writes; });
    }
    int writes = 0;
};

// A data folder holding a copy of a fixture's library, with its own defaults file, for a benchmark that
// changes the library.
struct Scratch
{
    QTemporaryDir dir;
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    FakeScheduler scheduler{clock};
    Defaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    CountingSync sync;

    explicit Scratch(const QByteArray& linksFile)
    {
        if (!linksFile.isEmpty())
            durableWrite(dir.filePath(QStringLiteral("links.json")), linksFile);
    }
    LinkStore::Services services() { return {defaults, clock, scheduler, dir.path()}; }
};

// `count` bookmarks spread over `folders` browser folders that the library does not have.
QList<ImportedBookmark> bookmarks(int count, int folders)
{
    QList<ImportedBookmark> out;
    out.reserve(count);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'690'000'000, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        out.append({QStringLiteral("https://site%1.example.net/posts/%2").arg(i % 997).arg(i),
                    QStringLiteral("Bookmarked page %1").arg(i), QStringLiteral("Topic %1").arg(i % folders),
                    start.addSecs(i)});
    }
    return out;
}

// One import that keeps its folders, timed from the call to its return; the library is read before.
double timedImport(const QByteArray& linksFile, const QList<ImportedBookmark>& marks)
{
    Scratch scratch(linksFile);
    BenchStore store(scratch.services());
    return seconds([&] { ImportMerge::importBookmarks(store, marks, QStringLiteral("Chrome"), {}, true); });
}

// Bookmarks (range 1) over new folders (range 2) into a library (range 0), against the same bookmarks over
// ten folders into an empty library, in turn.
void importKeepingFolders(benchmark::State& state)
{
    const int libraryLinks = int(state.range(0));
    const QByteArray linksFile = libraryLinks > 0 ? Fixture::of(libraryLinks).fileBytes : QByteArray();
    const QList<ImportedBookmark> marks = bookmarks(int(state.range(1)), int(state.range(2)));
    const QList<ImportedBookmark> referenceMarks = bookmarks(int(state.range(1)), 10);
    double measured = 0;
    double reference = 0;
    for (auto _ : state) {
        const double took = timedImport(linksFile, marks);
        reference += timedImport({}, referenceMarks);
        measured += took;
        state.SetIterationTime(took);
    }
    report(state, measured, reference, "empty_10_folders_ms");
}

// Filing an Inbox backlog of range 1 links in a library of range 0 links, with a decision that answers at
// once, until every link is filed and the library written: against one durable write of the library file,
// in turn. Reports the cost per link and the number of library writes. Range 2 is how many sites the backlog
// is spread over; 0 keeps the fixture's seven, which every link of the library shares.
void filingBacklog(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    const int backlog = int(state.range(1));
    const int sites = int(state.range(2));
    // Every Inbox link of the fixture filed, but the first `backlog` links in Inbox.
    QList<SavedLink> links = f.links;
    for (qsizetype i = 0; i < links.size(); ++i) {
        links[i].folder =
            i < backlog ? SavedLink::kInbox : (links[i].folder == SavedLink::kInbox ? "Reading" : links[i].folder);
        links[i].archivedAt.reset();
        if (i < backlog && sites > 0)
            links[i].url = QStringLiteral("https://site%1.example.net/%2").arg(i % sites).arg(i);
    }
    const QByteArray linksFile = LibraryCodec::encodeLinks(links);
    const QString floor = f.dir.filePath(QStringLiteral("floor.json"));
    const auto decide = [](const Tab&, const Sorter::Context& context, std::function<void(Sorter::Answer)> done) {
        benchmark::DoNotOptimize(context.folders.size());
        done({Sorter::Result::existing(QStringLiteral("Dev")), {}});
    };
    double measured = 0;
    double reference = 0;
    int writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scratch = std::make_unique<Scratch>(linksFile);
        auto store = std::make_unique<BenchStore>(scratch->services());
        scratch->sync.follow(*store);
        FilingDispatch dispatch(decide, {});
        QList<SavedLink> batch = store->links().mid(0, backlog);
        scratch->sync.writes = 0;
        state.ResumeTiming();
        const double took = seconds([&] {
            dispatch.sort(*store, batch, true);
            while (store->links().at(backlog - 1).folder == SavedLink::kInbox)
                QCoreApplication::processEvents();
            // The library is written once the coalescing delay has passed, or at once.
            scratch->scheduler.advance(std::chrono::seconds(5));
        });
        state.PauseTiming();
        writes += scratch->sync.writes;
        reference += seconds([&] { durableWrite(floor, linksFile); });
        store.reset();
        scratch.reset();
        state.ResumeTiming();
        measured += took;
        state.SetIterationTime(took);
    }
    report(state, measured, reference, "one_write_ms");
    state.counters["per_link_us"] = benchmark::Counter(measured * 1e6 / double(state.iterations()) / backlog);
    state.counters["writes"] = benchmark::Counter(double(writes) / double(state.iterations()));
}

void referenceEncodeAndWrite(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    const QString path = f.dir.filePath(QStringLiteral("reference.json"));
    for (auto _ : state)
        durableWrite(path, straightforwardEncode(f.links));
    state.SetBytesProcessed(state.iterations() * f.fileBytes.size());
}

void referenceDurableWrite(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    const QString path = f.dir.filePath(QStringLiteral("floor.json"));
    for (auto _ : state)
        durableWrite(path, f.fileBytes);
    state.SetBytesProcessed(state.iterations() * f.fileBytes.size());
}

} // namespace

BENCHMARK(persistOneChanged)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(referenceDurableWrite)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(referenceEncodeAndWrite)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(noteKeystroke)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(load)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(firstPersistAfterLoad)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();
// Library links, bookmarks, new folders.
BENCHMARK(importKeepingFolders)
    ->Args({10'000, 10'000, 10})
    ->Args({100'000, 10'000, 10})
    ->Args({100'000, 100'000, 10})
    ->Args({0, 10'000, 1'000})
    ->Args({100'000, 10'000, 1'000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Library links, Inbox backlog, sites of the backlog.
BENCHMARK(filingBacklog)
    ->Args({100'000, 191, 0})
    ->Args({100'000, 191, 50})
    ->Args({100'000, 2'000, 0})
    ->Args({100'000, 100'000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// VmRSS and VmHWM of this process in megabytes, as the kernel reports them.
QString memoryNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    QString rss;
    QString peak;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && (fields[0] == "VmRSS:" || fields[0] == "VmHWM:"))
            (fields[0] == "VmRSS:" ? rss : peak) = QString::number(fields[1].toDouble() / 1024, 'f', 1);
    }
    return QStringLiteral("VmRSS %1 MB, VmHWM %2 MB").arg(rss, peak);
}

// `--memory N`: the memory of a store over a library of N links, after start and after the first save,
// against the size of links.json. The library is written by this process and measured by a fresh one, so
// that making it does not count.
int measureMemory(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.at(1) == QStringLiteral("--memory")) {
        QTemporaryDir dir;
        {
            SystemClock clock;
            TimerScheduler scheduler;
            Defaults defaults;
            BenchStore store({defaults, clock, scheduler, dir.path()});
            store.setLinks(library(args.value(2, QStringLiteral("100000")).toInt()));
            store.persist();
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--memory-of"), dir.path()});
        child.waitForFinished(-1);
        return child.exitCode();
    }
    const QString path = args.at(2);
    const double fileMb = double(QFileInfo(path + QStringLiteral("/links.json")).size()) / (1024 * 1024);
    qInfo().noquote()
        << QStringLiteral("links.json %1 MB; before the store: %2").arg(fileMb, 0, 'f', 1).arg(memoryNow());
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults;
    BenchStore store({defaults, clock, scheduler, path});
    qInfo().noquote() << QStringLiteral("%1 links after start: %2").arg(store.links().size()).arg(memoryNow());
    store.editLink(store.links().at(store.links().size() / 2).id, [](SavedLink& l) { l.note = QStringLiteral("x"); });
    store.persist();
    qInfo().noquote() << QStringLiteral("after the first save: %1").arg(memoryNow());
    return 0;
}

BENCHMARK(agentSaveAnswered)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(agentSaveFiled)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (argc > 2 && (qstrcmp(argv[1], "--memory") == 0 || qstrcmp(argv[1], "--memory-of") == 0))
        return measureMemory(argc, argv);
    return runCoreBenchmarks(argc, argv);
}
