// "search_links" over a 100,000-link library against a plain case-insensitive substring scan of the same
// titles, addresses and notes: the tool should take at most three times as long as the scan. It reads
// texts folded once, kept until their link changes.

#include "BenchWords.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "mcp/MCPTools.h"
#include "store/LibraryCodec.h"
#include "store/LinkSearchText.h"
#include "store/LinkStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLinks = 100'000;

using BenchWords::words;

// A library of kLinks links with realistic field sizes, loaded by a real store from its file.
struct Library
{
    Library()
    {
        QRandomGenerator random(42);
        QList<SavedLink> links;
        links.reserve(kLinks);
        const QDateTime saved = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
        for (int i = 0; i < kLinks; ++i) {
            SavedLink link = SavedLink::make(QStringLiteral("https://www.site%1.example/%2/page-%3")
                                                 .arg(i % 997)
                                                 .arg(words(random, 2).replace(u' ', u'-'))
                                                 .arg(i),
                                             words(random, 6), QStringLiteral("Reading"), saved.addSecs(i));
            if (i % 3 == 0)
                link.note = words(random, 10);
            if (i % 2 == 0)
                link.summary = words(random, 20);
            if (i % 10 == 0)
                link.archivedAt = saved;
            links.append(link);
        }
        QFile file(dir.filePath(QStringLiteral("links.json")));
        file.open(QIODevice::WriteOnly);
        file.write(LibraryCodec().encodeLinks(links));
        file.close();
        defaults.setValue(QStringLiteral("archiveDays"), qint64(9999)); // keep the archived links at start
        store = std::make_unique<LinkStore>(
            LinkStore::Services{.defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = dir.path()});
        store->start();
        tools = std::make_unique<MCPTools>(defaults);
        tools->setStore(store.get());
        // The first search folds the library's texts (BM_FoldAll times that); every later one reads them.
        tools->call(QStringLiteral("search_links"), {});
    }

    QTemporaryDir dir;
    Defaults defaults;
    SystemClock clock;
    TimerScheduler scheduler;
    std::unique_ptr<LinkStore> store;
    std::unique_ptr<MCPTools> tools;
};

Library& library()
{
    static Library instance;
    return instance;
}

// The yardstick: is the query in the title, address or note of each unarchived link, ignoring case.
void BM_PlainScan(benchmark::State& state, const char* query)
{
    const QString needle = QString::fromLatin1(query);
    const QList<SavedLink>& links = library().store->links();
    for (auto _ : state) {
        qint64 count = 0;
        for (const SavedLink& link : links) {
            if (link.archivedAt)
                continue;
            if (link.title.contains(needle, Qt::CaseInsensitive) || link.url.contains(needle, Qt::CaseInsensitive) ||
                (link.note && link.note->contains(needle, Qt::CaseInsensitive)))
                ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

void BM_SearchLinks(benchmark::State& state, const char* query)
{
    const QJsonObject arguments{{"query", QString::fromLatin1(query)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(library().tools->call(QStringLiteral("search_links"), arguments));
}

// Folding the whole library, as the first search after launch does, and again after one link changed, as
// the first search after each change does.
void BM_FoldAll(benchmark::State& state)
{
    library();
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkSearchText(library().store->links()));
}

void BM_FoldAfterOneChange(benchmark::State& state)
{
    QList<SavedLink> links = library().store->links();
    const LinkSearchText before(links);
    links[kLinks / 2].title += QStringLiteral(" (changed)");
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkSearchText(links, before, 0, 0, {kLinks / 2}));
}

BENCHMARK(BM_FoldAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldAfterOneChange)->Unit(benchmark::kMillisecond);

// "Kernel" matches about a quarter of the links; "zeppelin" none, so every field is read to its end.
BENCHMARK_CAPTURE(BM_PlainScan, common, "Kernel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchLinks, common, "Kernel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainScan, none, "zeppelin")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchLinks, none, "zeppelin")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
