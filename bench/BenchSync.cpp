// A whole first run against the simulated cloud: a library of 10,000 and of 20,000 links sent until nothing
// is pending. The 20,000 figure should stay within about twice the 10,000 one (linear growth).
//
// Building the records of a first run: every link of a 10,000- and a 100,000-link library is asked for by
// name, as the engine asks while it sends, against building the same records from a map prepared
// beforehand. The two should take about as long (ratio near 1): a lookup may not grow with the library.
//
// Reading what a first sync from a full folder receives: a sync file of 10,000 link entries decoded (on the
// pool's threads and this one), and the links read from those entries' payloads on this thread alone.

#include "../tests/sync/SyncDevice.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"
#include "sync/SyncCodec.h"
#include "sync/SyncEngine.h"
#include "sync/SyncSegment.h"
#include "sync/SyncStatus.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// A library of `count` links loaded by a real store from its file, with the engine that builds its records.
struct Library
{
    explicit Library(int count)
    {
        QList<SavedLink> links;
        links.reserve(count);
        const QDateTime saved = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
        for (int i = 0; i < count; ++i) {
            SavedLink link = SavedLink::make(QStringLiteral("https://www.site%1.example/page-%2").arg(i % 997).arg(i),
                                             QStringLiteral("A page worth keeping, number %1").arg(i),
                                             QStringLiteral("Reading"), saved.addSecs(i));
            if (i % 3 == 0)
                link.note = QStringLiteral("Read this again before the next planning meeting.");
            links.append(link);
        }
        QFile file(dir.filePath(QStringLiteral("links.json")));
        file.open(QIODevice::WriteOnly);
        file.write(LibraryCodec().encodeLinks(links));
        file.close();
        store = std::make_unique<LinkStore>(
            LinkStore::Services{.defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = dir.path()});
        engine = std::make_unique<SyncEngine>(
            SyncEngine::Services{defaults, clock, scheduler, status, dir.filePath(QStringLiteral("sync-engine.json"))});
        engine->setStore(store.get());
        store->start();
        for (const SavedLink& link : store->links())
            ids.append({SyncCodec::kZoneName, SavedLink::idText(link.id)});
    }

    QTemporaryDir dir;
    Defaults defaults;
    SystemClock clock;
    TimerScheduler scheduler;
    SyncStatus status;
    std::unique_ptr<LinkStore> store;
    std::unique_ptr<SyncEngine> engine;
    QList<SyncRecordId> ids; // what a first run queues, in library order
};

Library& library(int count)
{
    static std::map<int, std::unique_ptr<Library>> made;
    auto& entry = made[count];
    if (!entry)
        entry = std::make_unique<Library>(count);
    return *entry;
}

void BM_FirstRunRecords(benchmark::State& state)
{
    Library& l = library(int(state.range(0)));
    for (auto _ : state) {
        for (const SyncRecordId& id : l.ids)
            benchmark::DoNotOptimize(l.engine->record(id));
    }
    state.SetItemsProcessed(state.iterations() * l.ids.size());
}
BENCHMARK(BM_FirstRunRecords)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same records from a map of name to link made before the clock starts: the cost of building alone.
void BM_RecordsFromPreparedMap(benchmark::State& state)
{
    Library& l = library(int(state.range(0)));
    QHash<QString, const SavedLink*> byName;
    for (const SavedLink& link : l.store->links())
        byName.insert(SavedLink::idText(link.id), &link);
    for (auto _ : state) {
        for (const SyncRecordId& id : l.ids) {
            SyncRecord record(SyncCodec::kRecordType, id);
            SyncCodec::fillLink(record, *byName.value(id.name));
            benchmark::DoNotOptimize(record);
        }
    }
    state.SetItemsProcessed(state.iterations() * l.ids.size());
}
BENCHMARK(BM_RecordsFromPreparedMap)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void writeLinks(const QString& path, int count)
{
    QList<SavedLink> links;
    links.reserve(count);
    const QDateTime saved = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
    for (int i = 0; i < count; ++i)
        links.append(SavedLink::make(QStringLiteral("https://www.site%1.example/page-%2").arg(i % 997).arg(i),
                                     QStringLiteral("A page worth keeping, number %1").arg(i),
                                     QStringLiteral("Reading"), saved.addSecs(i)));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(LibraryCodec().encodeLinks(links));
}

void BM_FirstSync(benchmark::State& state)
{
    const int count = int(state.range(0));
    QLoggingCategory::setFilterRules(QStringLiteral("com.orvane.brambin.sync.info=false"));
    for (auto _ : state) {
        state.PauseTiming();
        SimCloud cloud;
        auto device = std::make_unique<SyncDevice>(cloud.addDevice(QStringLiteral("mac")));
        writeLinks(device->dir.file(QStringLiteral("links.json")), count);
        state.ResumeTiming();
        device->launch();
        for (int check = 0; check < 100 && !device->pending().isEmpty(); ++check)
            device->sync();
        state.PauseTiming();
        // The links and the synced settings.
        const bool sent = cloud.records(QStringLiteral("user"), SyncCodec::kZoneName).size() > count;
        device.reset();
        state.ResumeTiming();
        if (!sent) {
            state.SkipWithError("not everything was sent");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FirstSync)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A sync file of `count` link entries, as a first sync writes them.
QByteArray syncFile(int count)
{
    Library& l = library(count);
    QList<SegmentEntry> entries;
    entries.reserve(count);
    qint64 clock = 0;
    for (const SavedLink& link : l.store->links()) {
        SyncRecord record(SyncCodec::kRecordType, {SyncCodec::kZoneName, SavedLink::idText(link.id)});
        SyncCodec::fillLink(record, link);
        entries.append({++clock, QStringLiteral("%1").arg(clock, 16, 16, QLatin1Char('0')), record, false});
    }
    return SyncSegment::encode(QStringLiteral("0123456789abcdef"), entries);
}

void BM_ReadSyncFile(benchmark::State& state)
{
    const QByteArray file = syncFile(int(state.range(0)));
    for (auto _ : state) {
        const auto entries = SyncSegment::decode(file);
        if (!entries || entries->size() != state.range(0)) {
            state.SkipWithError("the file did not read whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = double(file.size());
}
BENCHMARK(BM_ReadSyncFile)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_ReadSyncPayloads(benchmark::State& state)
{
    const auto entries = SyncSegment::decode(syncFile(int(state.range(0))));
    for (auto _ : state) {
        for (const SegmentEntry& entry : *entries)
            benchmark::DoNotOptimize(SyncCodec::decodeLink(entry.record));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadSyncPayloads)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
