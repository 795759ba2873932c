// The library's writer over a large library (1,000,000 links by default): how long an agent's save waits for its
// answer while the journal is being folded into links.json, against a save with no fold under way (one journal
// append), and how long the fold itself takes.
#include "CoreBenchMain.h"
#include "LibraryFixture.h"
#include "store/LibraryFiles.h"
#include "store/LibraryWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

// How often an agent saves while a fold runs.
constexpr std::chrono::milliseconds kPace{50};

// A writer over a library of `count` made-up links, as the store opens it, and the ids of its list.
struct Library
{
    QTemporaryDir dir;
    QList<QUuid> ids;
    std::unique_ptr<LibraryWriter> writer;
    std::mutex mutex;
    std::condition_variable answered;
    quint64 lastAnswer = 0;
    bool failed = false;

    explicit Library(int count)
    {
        // Made in pieces so that the whole list of links is never held at once.
        QList<QByteArray> encoded;
        encoded.reserve(count);
        constexpr int kPiece = 50'000;
        for (int from = 0; from < count; from += kPiece) {
            for (const SavedLink& link : madeUpLibrary(std::min(kPiece, count - from), 0)) {
                SavedLink fresh = SavedLink::make(link.url + QString::number(from), link.title, link.folder,
                                                  link.savedAt.addSecs(from));
                fresh.summary = link.summary;
                ids.append(fresh.id);
                encoded.append(LibraryCodec::encodeLink(fresh));
            }
        }
        LibraryFiles files(dir.path());
        if (!files.writeLinks(encoded))
            qFatal("cannot write the library");
        encoded = {};
        QList<LibraryFiles::Piece> pieces;
        if (!files.readLinks(&pieces) || pieces.size() != ids.size())
            qFatal("cannot read the library back");
        LibraryPieces byId;
        byId.reserve(ids.size());
        for (qsizetype i = 0; i < ids.size(); ++i)
            byId.insert(ids.at(i), pieces.at(i));
        writer = std::make_unique<LibraryWriter>(std::move(files), std::move(byId), QHash<QUuid, QByteArray>(), ids,
                                                 [this](const LibraryWriter::Result& result) {
                                                     std::lock_guard lock(mutex);
                                                     lastAnswer = result.sequence;
                                                     failed = failed || !result.linksWritten;
                                                     answered.notify_all();
                                                 });
        writer->startThread();
    }

    // links.json as it stands: replaced by a fold.
    ino_t linksFile() const
    {
        struct stat status = {};
        return ::stat(QFile::encodeName(dir.filePath(QStringLiteral("links.json"))).constData(), &status) == 0
                   ? status.st_ino
                   : 0;
    }

    // Saves one new link at the front as the store hands it, and answers the seconds until the writer says it is
    // on disk.
    double save(quint64 sequence)
    {
        const SavedLink link =
            SavedLink::make(QStringLiteral("https://agent.example/%1").arg(sequence),
                            QStringLiteral("Saved by an agent"), SavedLink::kInbox, QDateTime::currentDateTimeUtc());
        LibraryWriter::Job job;
        job.sequence = sequence;
        job.byIds = true;
        job.added = true;
        job.front = {link.id};
        job.changed = {link.id};
        job.values = {{link.id, link}};
        QElapsedTimer timer;
        timer.start();
        writer->hand(std::move(job));
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return lastAnswer >= sequence; });
        if (failed)
            qFatal("a save failed");
        return double(timer.nsecsElapsed()) / 1e9;
    }
};

// The wait of the save at `share` of `waits` (sorted) in milliseconds, the nearest rank; 0 without any.
double percentile(const QList<double>& waits, double share)
{
    if (waits.isEmpty())
        return 0;
    const auto rank = qsizetype(std::ceil(share * double(waits.size())));
    return waits.at(std::clamp<qsizetype>(rank - 1, 0, waits.size() - 1)) * 1e3;
}

// Each iteration saves until the journal is due to be folded, then saves once more while the fold runs: the
// iteration's time is that save's wait (`first_ms`: the longest). Then an agent goes on saving every kPace until
// links.json is replaced, the fold's last steps on the writer's thread included: `during_*`. Before the fold, the
// saves come one after another (`append_*`: one journal append with nothing else under way), and the last kPaced
// of them every kPace, as during the fold: `paced_*`, the floor of the saves during the fold on a disk that others
// share, taken in the same run. Each as median, 90th and 99th percentile and worst; `during_vs_paced_*` the saves
// during the fold against that floor at the same rank, `during_vs_append_*` against one append's median.
// `fold_ms`: from the save that began the fold until links.json is replaced.
void agentSaveWhileFolding(benchmark::State& state)
{
    constexpr qsizetype kPaced = 120;
    static_assert(kPaced + 1 < LibraryWriter::kFoldRecords);
    Library library(int(state.range(0)));
    quint64 sequence = 0;
    // The writer's first write begins its journal, and links.json is read once more: no append.
    library.save(++sequence);
    library.writer->finish();
    QList<double> appends;
    QList<double> paced;
    QList<double> during;
    double folds = 0;
    double first = 0;
    for (auto _ : state) {
        // A fold begins once the journal holds this many records.
        for (qsizetype i = 0; i + 1 < LibraryWriter::kFoldRecords; ++i) {
            const bool atPace = i + 1 + kPaced >= LibraryWriter::kFoldRecords;
            if (atPace)
                std::this_thread::sleep_for(kPace);
            const double wait = library.save(++sequence);
            (atPace ? paced : appends).append(wait);
        }
        const ino_t before = library.linksFile();
        QElapsedTimer fold;
        library.save(++sequence);
        fold.start();
        const double wait = library.save(++sequence);
        state.SetIterationTime(wait);
        first = std::max(first, wait);
        while (library.linksFile() == before) {
            std::this_thread::sleep_for(kPace);
            during.append(library.save(++sequence));
        }
        folds += double(fold.nsecsElapsed()) / 1e9;
        // The next iteration begins on an empty journal, once the old links.json is let go of: freeing its blocks
        // slows the disk's syncs meanwhile.
        library.writer->finish();
        std::this_thread::sleep_for(2 * LibraryWriter::kQuiet);
    }
    for (QList<double>* waits : {&appends, &paced, &during})
        std::sort(waits->begin(), waits->end());
    const double oneAppend = percentile(appends, 0.5);
    state.counters["append_p50_ms"] = oneAppend;
    state.counters["append_p90_ms"] = percentile(appends, 0.9);
    const std::pair<const char*, double> ranks[] = {{"p50", 0.5}, {"p90", 0.9}, {"p99", 0.99}, {"worst", 1.0}};
    for (const auto& [rank, share] : ranks) {
        const std::string name(rank);
        const double floor = percentile(paced, share);
        const double folding = percentile(during, share);
        state.counters["paced_" + name + "_ms"] = floor;
        state.counters["during_" + name + "_ms"] = folding;
        state.counters["during_vs_paced_" + name] = floor > 0 ? folding / floor : 0;
        state.counters["during_vs_append_" + name] = oneAppend > 0 ? folding / oneAppend : 0;
    }
    state.counters["during_saves"] = double(during.size());
    state.counters["first_ms"] = first * 1e3;
    state.counters["fold_ms"] = folds * 1e3 / double(state.iterations());
}

} // namespace

BENCHMARK(agentSaveWhileFolding)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BRAMBIN_CORE_BENCHMARK_MAIN()
