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
#include <condition_variable>
#include <mutex>
#include <numeric>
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
        QHash<QUuid, LibraryFiles::Piece> byId;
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
        ids.prepend(link.id);
        LibraryWriter::Job job;
        job.sequence = sequence;
        job.byIds = true;
        job.ids = ids;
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

// Each iteration saves until the journal is due to be folded, then saves once more while the fold runs: the
// iteration's time is that save's wait (`worst_ms`: the longest). Then an agent goes on saving every kPace until
// links.json is replaced, the fold's last steps on the writer's thread included: `during_*` are those saves' waits
// (mean, 90th percentile, worst), `worst_ratio` the worst against one append. `one_append_ms`: the mean wait of
// the saves before the fold, with none under way, one after another; the last kPaced of them come every kPace, as
// during the fold: `paced_*`, the floor of the saves during the fold on a disk that others share. `fold_ms`: from
// the save that began the fold until links.json is replaced.
void agentSaveWhileFolding(benchmark::State& state)
{
    constexpr qsizetype kPaced = 40;
    static_assert(kPaced + 1 < LibraryWriter::kFoldRecords);
    Library library(int(state.range(0)));
    quint64 sequence = 0;
    // The writer's first write begins its journal, and links.json is read once more: no append.
    library.save(++sequence);
    library.writer->finish();
    double appends = 0;
    qsizetype appended = 0;
    QList<double> paced;
    double folds = 0;
    double worst = 0;
    QList<double> during;
    for (auto _ : state) {
        // A fold begins once the journal holds this many records.
        for (qsizetype i = 0; i + 1 < LibraryWriter::kFoldRecords; ++i) {
            const bool atPace = i + 1 + kPaced >= LibraryWriter::kFoldRecords;
            if (atPace)
                std::this_thread::sleep_for(kPace);
            const double wait = library.save(++sequence);
            if (atPace) {
                paced.append(wait);
            } else {
                appends += wait;
                ++appended;
            }
        }
        const ino_t before = library.linksFile();
        QElapsedTimer fold;
        library.save(++sequence);
        fold.start();
        const double first = library.save(++sequence);
        state.SetIterationTime(first);
        worst = std::max(worst, first);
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
    const auto tell = [&state](const char* name, QList<double> waits) {
        std::sort(waits.begin(), waits.end());
        const qsizetype count = std::max<qsizetype>(waits.size(), 1);
        const auto at = [&waits](qsizetype i) { return waits.isEmpty() ? 0 : waits.at(i) * 1e3; };
        state.counters[std::string(name) + "_mean_ms"] =
            benchmark::Counter(std::accumulate(waits.cbegin(), waits.cend(), 0.0) * 1e3 / double(count));
        state.counters[std::string(name) + "_p90_ms"] = benchmark::Counter(at(waits.size() * 9 / 10));
        state.counters[std::string(name) + "_worst_ms"] = benchmark::Counter(at(waits.size() - 1));
    };
    const double oneAppend = appends / double(std::max<qsizetype>(appended, 1));
    state.counters["one_append_ms"] = benchmark::Counter(oneAppend * 1e3);
    tell("paced", paced);
    tell("during", during);
    state.counters["fold_ms"] = benchmark::Counter(folds * 1e3 / double(state.iterations()));
    state.counters["worst_ms"] = benchmark::Counter(worst * 1e3);
    const double duringWorst = during.isEmpty() ? 0 : *std::max_element(during.cbegin(), during.cend());
    state.counters["worst_ratio"] = benchmark::Counter(oneAppend > 0 ? std::max(worst, duringWorst) / oneAppend : 0);
}

} // namespace

BENCHMARK(agentSaveWhileFolding)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BRAMBIN_CORE_BENCHMARK_MAIN()
