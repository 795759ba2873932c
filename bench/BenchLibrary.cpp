// The library's write step and read against the two references the goals are set by: a straightforward
// QJsonDocument encode-and-write / read-and-decode, and the durable write of the same bytes alone.
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "filing/FilingDispatch.h"
#include "store/LinkStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <limits>
#include <malloc.h>
#include <random>

namespace {

class BenchStore : public LinkStore
{
public:
    using LinkStore::editLink;
    using LinkStore::LinkStore;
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

// An agent saving into Inbox with filing on (the keyword rule, as without a model): the time until its answer,
// and with `filed` set the time until filing has written its folder too, which is what the answer used to wait
// for.
void agentSave(benchmark::State& state, bool filed)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    FilingDispatch filing(Sorter::Services{}, f.defaults);
    LinkStore::Services services = f.services();
    services.filing = &filing;
    LinkStore store(services);
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        const QString url = QStringLiteral("https://github.com/agent/saved-%1").arg(++round);
        const QUuid id = store.saveFromAssistant(url).id;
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
    // The read alone: the file, its decoding and the snapshot, without the store's other start-up steps.
    BenchStore store(f.services());
    for (auto _ : state) {
        store.load();
        if (store.links().size() != f.links.size())
            state.SkipWithError("library not read");
        benchmark::DoNotOptimize(store.links().data());
    }
    state.SetBytesProcessed(state.iterations() * f.fileBytes.size());
}

void referenceEncodeAndWrite(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    const QString path = f.dir.filePath(QStringLiteral("reference.json"));
    for (auto _ : state)
        durableWrite(path, straightforwardEncode(f.links));
    state.SetBytesProcessed(state.iterations() * f.fileBytes.size());
}

void referenceReadAndDecode(benchmark::State& state)
{
    Fixture& f = Fixture::of(int(state.range(0)));
    const QString path = f.dir.filePath(QStringLiteral("links.json"));
    for (auto _ : state) {
        const QList<SavedLink> links = straightforwardDecode(readFile(path));
        if (links.size() != f.links.size())
            state.SkipWithError("library not read");
    }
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
BENCHMARK(agentSaveAnswered)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(agentSaveFiled)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(load)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(referenceReadAndDecode)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Freed memory stays with the process, so every iteration does the same work. Otherwise glibc decides
    // from the sizes freed so far whether to hand the heap back to the system, and the next iteration pays
    // for faulting it in again: on a virtual machine that alone moved these timings by half, differently
    // for each benchmark. Every benchmark here runs under the same setting.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
