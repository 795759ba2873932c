// Typing in the tray popover over a 100,000-link library: filtering and ordering one keystroke's result
// against a plain case-insensitive QString::contains scan of the same titles and addresses. The popover's
// keystroke should take at most 1.5 times the scan.

#include "BenchWords.h"
#include "PopoverStandIns.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "linkactions/Pasteboard.h"
#include "popover/MenuContent.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"
#include "store/Notice.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLinks = 100'000;

using BenchWords::kQueries;

// A library of kLinks links with realistic titles and addresses, loaded by a real store, and the popover over it.
struct Library
{
    Library()
    {
        const QList<SavedLink> links = BenchWords::library(kLinks);
        QFile file(dir.filePath(QStringLiteral("links.json")));
        file.open(QIODevice::WriteOnly);
        file.write(LibraryCodec().encodeLinks(links));
        file.close();
        store = std::make_unique<LinkStore>(
            LinkStore::Services{.defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = dir.path()});
        store->start();
        content = std::make_unique<MenuContent>(
            MenuContent::Services{*store, defaults, clock, notice, pasteboard, host, nullptr});
        active = store->active();
    }

    QTemporaryDir dir;
    Defaults defaults;
    SystemClock clock;
    TimerScheduler scheduler;
    NoNotice notice;
    NoPasteboard pasteboard;
    NoHost host;
    std::unique_ptr<LinkStore> store;
    std::unique_ptr<MenuContent> content;
    QList<SavedLink> active;
};

Library& library()
{
    static Library instance;
    return instance;
}

// The yardstick: a plain scan of titles and addresses.
void BM_PlainContainsScan(benchmark::State& state)
{
    const Library& lib = library();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        int matches = 0;
        for (const SavedLink& link : lib.active) {
            if (link.title.contains(query, Qt::CaseInsensitive) || link.url.contains(query, Qt::CaseInsensitive))
                ++matches;
        }
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_PlainContainsScan)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One keystroke in the popover: the query changes and the listed links are filtered in display order, up to
// the answer (the whole popover's repaint is in bench_search_keystroke).
void BM_PopoverKeystroke(benchmark::State& state)
{
    Library& lib = library();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        lib.content->setQuery(QString()); // so the next assignment is a change
        state.ResumeTiming();
        lib.content->setQuery(query);
        // A large library is searched off this thread: the keystroke ends with its answer.
        while (lib.content->searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(lib.content->count());
    }
    state.counters["rows"] = lib.content->count();
}
BENCHMARK(BM_PopoverKeystroke)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// For reference: a change of the library, which takes the active links and orders them again.
void BM_PopoverLibraryChange(benchmark::State& state)
{
    Library& lib = library();
    lib.content->setQuery(QStringLiteral("gui"));
    for (auto _ : state)
        emit lib.store->linksChanged();
}
BENCHMARK(BM_PopoverLibraryChange)->Unit(benchmark::kMillisecond);

// What the popover's first opening costs beyond drawing: its content is made then, with its lists over the library.
void BM_PopoverContentMade(benchmark::State& state)
{
    Library& lib = library();
    for (auto _ : state) {
        auto content = std::make_unique<MenuContent>(
            MenuContent::Services{*lib.store, lib.defaults, lib.clock, lib.notice, lib.pasteboard, lib.host, nullptr});
        benchmark::DoNotOptimize(content->count());
        state.PauseTiming();
        content.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PopoverContentMade)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
