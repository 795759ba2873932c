// Typing in the tray popover over a 100,000-link library: filtering and ordering one keystroke's result
// against a plain case-insensitive QString::contains scan of the same titles and addresses. The popover's
// keystroke should take at most 1.5 times the scan.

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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLinks = 100'000;

const char* const kWords[] = {"rust",   "design", "compiler", "garden", "recipe",  "typography", "kernel",
                              "travel", "budget", "camera",   "guitar", "physics", "startup",    "python",
                              "Berlin", "coffee", "history",  "chess",  "vinyl",   "marathon",   "ocean"};
const char* const kFolders[] = {"Inbox", "Dev", "Design", "Reading", "News", "Video"};

// What a keystroke typed: the query after each key while typing "guitar".
const char* const kQueries[] = {"g", "gu", "gui", "guit", "guita", "guitar"};

QString words(QRandomGenerator& random, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::fromLatin1(kWords[random.bounded(int(std::size(kWords)))]));
    return out.join(u' ');
}

// A library of kLinks links with realistic titles and addresses, loaded by a real store, and the popover over it.
struct Library
{
    Library()
    {
        QRandomGenerator random(7);
        QList<SavedLink> links;
        links.reserve(kLinks);
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
        for (int i = 0; i < kLinks; ++i) {
            const QString url = QStringLiteral("https://www.site%1.example/%2/page-%3")
                                    .arg(i % 997)
                                    .arg(words(random, 2).replace(u' ', u'-'))
                                    .arg(i);
            // Mostly newest first, as plucks arrive, with imports mixed in.
            const QDateTime saved = start.addSecs(i % 50 == 0 ? random.bounded(kLinks) : kLinks - i);
            links.append(SavedLink::make(url, words(random, 6), QString::fromLatin1(kFolders[i % 6]), saved));
        }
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

// One keystroke in the popover: the query changes and the listed links are filtered in display order.
void BM_PopoverKeystroke(benchmark::State& state)
{
    Library& lib = library();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        lib.content->setQuery(QString()); // so the next assignment is a change
        state.ResumeTiming();
        lib.content->setQuery(query);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
