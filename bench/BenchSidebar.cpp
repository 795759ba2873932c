// The sidebar's counts over a 100,000-link library with 200 folders and a handful of browsers: every row
// worked out in one pass, against the yardstick of one plain pass that only counts links per folder in a
// QHash. The sidebar should take at most 3 times the yardstick.

#include "sidebar/SidebarModel.h"

#include <QHash>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLinks = 100'000;
constexpr int kFolders = 200;
const char* const kSources[] = {"Firefox", "Chrome", "Safari", "Arc", "AI assistant", "Pocket import"};

struct Library
{
    Library()
    {
        QRandomGenerator random(11);
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        links.reserve(kLinks);
        for (int i = 0; i < kLinks; ++i) {
            const QString folder = i % 9 == 0 ? QStringLiteral("Inbox") : QStringLiteral("Folder %1").arg(i % kFolders);
            SavedLink link =
                SavedLink::make(QStringLiteral("https://site%1.example/%2").arg(i % 997).arg(i),
                                QStringLiteral("Link %1").arg(i), folder, start.addSecs(random.bounded(200 * 86400)));
            if (i % 3 == 0)
                link.openedAt = link.savedAt;
            if (i % 4 != 0)
                link.source = QString::fromLatin1(kSources[i % std::size(kSources)]);
            if (i % 8 == 1)
                link.sourceID = QStringLiteral("org.mozilla.firefox");
            if (i % 25 == 0)
                link.archivedAt = link.savedAt.addDays(1);
            if (i < 12)
                link.pin = 12 - i;
            links.append(std::move(link));
        }
        now = start.addSecs(200 * 86400);
    }

    QList<SavedLink> links;
    QDateTime now;
};

const Library& library()
{
    static const Library instance;
    return instance;
}

// The yardstick: one pass counting the active links of each folder.
void BM_PlainFolderCount(benchmark::State& state)
{
    const Library& lib = library();
    for (auto _ : state) {
        QHash<QString, qsizetype> perFolder;
        for (const SavedLink& link : lib.links) {
            if (!link.archivedAt)
                ++perFolder[link.folder];
        }
        benchmark::DoNotOptimize(perFolder);
    }
}
BENCHMARK(BM_PlainFolderCount)->Unit(benchmark::kMillisecond);

// Every row of the sidebar: fixed counts, browsers in order, folder rows, pins.
void BM_SidebarContent(benchmark::State& state)
{
    const Library& lib = library();
    for (auto _ : state) {
        SidebarContent content = SidebarModel::compute(lib.links, {}, lib.now);
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_SidebarContent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
