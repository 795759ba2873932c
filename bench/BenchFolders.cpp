// The folders page reads every folder's link count, unread count, newest date and first links in one pass
// over a 100,000-link library with 200 folders. Its reference is the plainest pass there is: counting links
// per folder in a QHash. The goal is at most 3 times the reference; the program prints the ratio.

#include "folders/FolderSummary.h"

#include <QHash>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kLinks = 100'000;
constexpr int kFolders = 200;

const QList<SavedLink>& library()
{
    static const QList<SavedLink> links = [] {
        QRandomGenerator random(35);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);
        QList<SavedLink> out;
        out.reserve(kLinks);
        for (int i = 0; i < kLinks; ++i) {
            const QString folder = random.bounded(10) == 0 ? QStringLiteral("Inbox")
                                                           : QStringLiteral("Folder %1").arg(random.bounded(kFolders));
            SavedLink link =
                SavedLink::make(QStringLiteral("https://example.com/%1").arg(i), QStringLiteral("Page %1").arg(i),
                                folder, now.addSecs(-qint64(random.bounded(400 * 86400))));
            if (random.bounded(3) != 0)
                link.openedAt = link.savedAt;
            if (random.bounded(20) == 0)
                link.archivedAt = now;
            out.append(link);
        }
        return out;
    }();
    return links;
}

void BM_PlainCountPerFolder(benchmark::State& state)
{
    const QList<SavedLink>& links = library();
    for (auto _ : state) {
        QHash<QString, int> counts;
        for (const SavedLink& link : links) {
            if (!link.archivedAt)
                ++counts[link.folder];
        }
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_PlainCountPerFolder)->Unit(benchmark::kMillisecond);

void BM_FolderSummary(benchmark::State& state)
{
    const QList<SavedLink>& links = library();
    for (auto _ : state) {
        FolderSummary summary(links);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_FolderSummary)->Unit(benchmark::kMillisecond);

// Prints as the console does, and remembers each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto plain = reporter.times.find("BM_PlainCountPerFolder");
    const auto summary = reporter.times.find("BM_FolderSummary");
    if (plain != reporter.times.end() && summary != reporter.times.end() && plain->second > 0)
        std::printf("folder summary / plain count: %.2f (goal at most 3)\n", summary->second / plain->second);
    return 0;
}
