// The All links list of a large library for each sort and for a one-word search, against the floors they are
// judged by: std::stable_sort over the same keys (dates read once, collation keys made once), and a plain
// case-insensitive contains scan over the same texts.
#include "BenchWords.h"
#include "CoreBenchMain.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "navigation/SectionLinks.h"
#include "store/LinkChanges.h"
#include "store/LinkStore.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <numeric>
#include <random>

namespace {

class BenchStore : public LinkStore
{
public:
    // Started at once, as the application starts its store; nothing follows it.
    explicit BenchStore(const Services& services) : LinkStore(services) { start(); }
    using LinkStore::setLinks;
};

const char* const kKeys[] = {"newest", "oldest", "az", "za", "browser"};
constexpr int kCount = 100'000;

// Titles of a few words with numbers in them, sources from a handful of browsers or none, some summaries,
// saved at scattered times with repeats.
QList<SavedLink> library()
{
    static const QStringList kWords = {"Rust",   "async",  "Design", "über",    "systems", "notes", "Guide",   "café",
                                       "memory", "Kernel", "typing", "gardens", "review",  "Qt",    "release", "data"};
    static const QStringList kSources = {"Firefox", "Google Chrome", "Arc", "Safari", "AI assistant"};
    std::mt19937 random(7);
    auto word = [&] { return kWords[int(random() % kWords.size())]; };
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    QList<SavedLink> links;
    links.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        const QString title = word() + ' ' + word() + ' ' + QString::number(random() % 500) + ' ' + word();
        SavedLink link = SavedLink::make(QStringLiteral("https://example%1.org/%2").arg(i % 97).arg(i), title,
                                         QStringLiteral("Inbox"), start.addSecs(qint64(random() % 5'000'000)));
        if (random() % 6 != 0)
            link.source = kSources[int(random() % kSources.size())];
        if (random() % 3 == 0)
            link.summary = word() + QStringLiteral(" summary of ") + word();
        links.append(link);
    }
    return links;
}

struct Fixture
{
    QTemporaryDir dir;
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults;
    std::unique_ptr<BenchStore> store;

    Fixture()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        store = std::make_unique<BenchStore>(LinkStore::Services{defaults, clock, scheduler, dir.path()});
        store->setLinks(library());
    }
    static Fixture& get()
    {
        static Fixture fixture;
        return fixture;
    }
};

const LibrarySection kAll = LibrarySection::fixed(LibrarySection::Kind::All);

void sectionList(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    const QString key = QLatin1String(kKeys[state.range(0)]);
    const QDateTime now = f.clock.now();
    for (auto _ : state)
        benchmark::DoNotOptimize(SectionLinks::links(*f.store, kAll, QString(), key, now));
    state.SetLabel(kKeys[state.range(0)]);
}

// The floor: the keys made once from the same links, then one stable sort of positions by them. With a second
// argument of 1 the sorted links are also copied into a list, as a section list must hand them out.
void referenceStableSort(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    const int key = int(state.range(0));
    const bool copy = state.range(1) == 1;
    const QList<SavedLink>& links = f.store->links();
    const QCollator collator = SectionLinks::standardCollator();
    const QString none = QString::fromUcs4(U"\U0010FFFF", 1);
    for (auto _ : state) {
        std::vector<qsizetype> order(size_t(links.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::vector<qint64> times;
        std::vector<QCollatorSortKey> keys;
        times.reserve(order.size());
        for (const SavedLink& link : links) {
            times.push_back(link.savedAt.toMSecsSinceEpoch());
            if (key >= 2)
                keys.push_back(collator.sortKey(key == 4 ? link.source.value_or(none) : link.title));
        }
        switch (key) {
        case 0:
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return times[a] > times[b]; });
            break;
        case 1:
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return times[a] < times[b]; });
            break;
        case 2:
        case 3:
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
                const int c = keys[a].compare(keys[b]);
                return key == 2 ? c < 0 : c > 0;
            });
            break;
        default:
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
                const int c = keys[a].compare(keys[b]);
                return c != 0 ? c < 0 : times[a] > times[b];
            });
        }
        benchmark::DoNotOptimize(order.data());
        if (copy) {
            QList<SavedLink> list;
            list.reserve(links.size());
            for (qsizetype at : order)
                list.append(links[at]);
            benchmark::DoNotOptimize(list);
        }
    }
    state.SetLabel(std::string(kKeys[key]) + (copy ? " + copy" : ""));
}

void search(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    const QDateTime now = f.clock.now();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SectionLinks::links(*f.store, kAll, QStringLiteral("garden"), QStringLiteral("newest"), now));
}

// The floor: a plain case-insensitive scan of the same texts.
void referenceContainsScan(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    const QString query = QStringLiteral("garden");
    for (auto _ : state) {
        qsizetype found = 0;
        for (const SavedLink& link : f.store->links()) {
            if (link.title.contains(query, Qt::CaseInsensitive) || link.url.contains(query, Qt::CaseInsensitive) ||
                (link.summary && link.summary->contains(query, Qt::CaseInsensitive)))
                ++found;
        }
        benchmark::DoNotOptimize(found);
    }
}

// The section list worked out afresh as positions, as the links pane does for another section or sort.
void rebuildRows(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    const QString key = QLatin1String(kKeys[state.range(0)]);
    const QDateTime now = f.clock.now();
    SectionRows rows(*f.store);
    for (auto _ : state)
        rows.rebuild(kAll, key, QByteArray(), now);
    state.SetLabel(kKeys[state.range(0)]);
}

// The section list following one edited link, as the links pane does, against working it out afresh
// (sectionList above): the link is looked at again and put back in its place.
void followOneEdit(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    const QString key = QLatin1String(kKeys[state.range(0)]);
    const QDateTime now = f.clock.now();
    SectionRows rows(*f.store);
    rows.rebuild(kAll, key, QByteArray(), now);
    const qsizetype position = f.store->links().size() / 2;
    LinkChanges changes;
    changes.begin(f.store->revision());
    changes.recordEdited(position, f.store->links().at(position));
    changes.end(f.store->revision());
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.follow(changes, now));
    state.SetLabel(kKeys[state.range(0)]);
}

// The first Title A-Z after a library of kCount links with six-word titles opens, a new store each time, against a
// later one on the same store. The store makes its order by title off the main thread as it opens: with a second
// argument of 0 the sort is asked the moment the store is made (it waits for what is left of the making), with 1 after
// the window's first list (Newest first) was made, as a person can ask no sooner.
void firstTitleSort(benchmark::State& state)
{
    static const QTemporaryDir dir;
    static const bool written = [] {
        Fixture& f = Fixture::get();
        BenchStore store(LinkStore::Services{f.defaults, f.clock, f.scheduler, dir.path()});
        return store.change([](LinkStore::Edit& edit) {
            edit.editAll([](QList<SavedLink>& links) {
                links = BenchWords::library(kCount);
                return true;
            });
        });
    }();
    Fixture& f = Fixture::get();
    const bool first = state.range(0) == 0;
    const bool afterList = state.range(1) == 1;
    const QDateTime now = f.clock.now();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<BenchStore>(LinkStore::Services{f.defaults, f.clock, f.scheduler, dir.path()});
        SectionRows rows(*store);
        if (afterList || !first)
            rows.rebuild(kAll, QStringLiteral("newest"), QByteArray(), now);
        if (!first)
            rows.rebuild(kAll, QStringLiteral("az"), QByteArray(), now);
        state.ResumeTiming();
        rows.rebuild(kAll, QStringLiteral("az"), QByteArray(), now);
        benchmark::DoNotOptimize(rows.rows().data());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(first ? "first" : "later") + (afterList ? ", after the first list" : ", at once") +
                   (written ? "" : " (library not written)"));
}

} // namespace

BENCHMARK(firstTitleSort)->Args({0, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(followOneEdit)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(rebuildRows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(sectionList)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceStableSort)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(search)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceContainsScan)->Unit(benchmark::kMillisecond);

BRAMBIN_CORE_BENCHMARK_MAIN()
