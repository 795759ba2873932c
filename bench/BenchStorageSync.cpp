// Sync through a real WebDAV server (Apache's mod_dav on loopback, started here): the first sync of a
// 10,000-link library to an empty folder, the first sync of a computer with no links from that full folder, and
// one change after, each with the requests it sent; against uploading the first sync's bytes as one file.
// The goals: a first sync within 3 times the one-file upload, one change within 2 requests plus the listing.
// BM_FirstSyncLibraryOpen times the first sync of a library already read, as when sync is switched on.
// BM_FirstSyncLinear times the first syncs of 10,000 and 20,000 links each in fresh processes (this program run
// again with --first-sync=KIND:COUNT:cold) and reports their ratio, goal at most 2.2, beside its floor: the ratio
// of uploading the same bytes as one file in fresh processes. Beside it, the first sync of 10,000 links against
// that upload measured alike in fresh processes: both as the process's first request (vs_upload_10k), and both
// after one untimed request through a client of its own (warm_vs_upload_10k); and the same two against
// the upload through the sync's own HTTP client (vs_own_upload_10k, warm_vs_own_upload_10k).
// BM_SaveShownOnOther runs two computers in real time, as the application has them (its timers, its clock), both
// online on the server with no check asked for: the requests both send in an idle minute, then a save on one and
// the time until the other shows it, median and p90, each save after the computers had idled long enough for their
// looks to slow down.

#include "../tests/sync/SyncDevice.h"
#include "BenchDavServer.h"
#include "base/TimerScheduler.h"
#include "store/LibraryCodec.h"
#include "sync/FolderStorage.h"
#include "sync/HttpConnection.h"
#include "sync/StorageContainer.h"
#include "sync/SyncCodec.h"
#include "sync/WebDavStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <optional>

namespace {

using BenchDav::kPassword;
using BenchDav::kUser;
using BenchDav::server;

// Apache logs a request once it has answered it, so the last line may land just after the client has read the
// answer: the count is taken once it stops moving.
int requestsLogged()
{
    int count = server().requestCount();
    for (;;) {
        QThread::msleep(30);
        const int again = server().requestCount();
        if (again == count)
            return count;
        count = again;
    }
}

QUrl freshCollection()
{
    return BenchDav::freshCollection(QStringLiteral("run"));
}

QList<SavedLink> libraryOf(int count)
{
    QList<SavedLink> links;
    const QDateTime saved = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        SavedLink link = SavedLink::make(QStringLiteral("https://www.site%1.example/page-%2").arg(i % 997).arg(i),
                                         QStringLiteral("A page worth keeping, number %1").arg(i),
                                         QStringLiteral("Reading"), saved.addSecs(i));
        if (i % 3 == 0)
            link.note = QStringLiteral("Read this again before the next planning meeting.");
        links.append(link);
    }
    return links;
}

// A computer whose library is `links`, syncing with the collection at `address`.
struct Computer
{
    StorageContainer container;
    SyncMachine machine;

    Computer(const QUrl& address, const QList<SavedLink>& links, bool syncOn = true)
        : container(WebDavStorage::locationOf(address, kUser),
                    [address] {
                        return std::make_unique<WebDavStorage>(WebDavStorage::Account{address, kUser, kPassword});
                    }),
          machine(container, syncOn)
    {
        // The engine's state and the library are written on threads of their own, as the application has them.
        machine.writeInBackground = true;
        machine.storeWritesInBackground = true;
        QFile file(machine.dir.file(QStringLiteral("links.json")));
        file.open(QIODevice::WriteOnly);
        file.write(LibraryCodec().encodeLinks(links));
    }
    void settle()
    {
        // Sleeps until an answer comes, as the application's event loop would: processEvents with a time limit
        // never sleeps, and a thread spinning here would take the processor from the ones doing the work.
        while (machine.status.working() || !machine.status.startedAt())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (machine.status.problem())
            qFatal("sync failed: %s", qPrintable(*machine.status.problem()));
    }
    void launch()
    {
        machine.launch();
        settle();
    }
    void check()
    {
        machine.engine->fetchNow();
        machine.scheduler.runDue();
        settle();
    }
};

// One untimed first sync of `links` before the timed ones, so that they find the server's processes, the
// connection and the pool's threads running, as a computer already at work would.
void warmUp(const QList<SavedLink>& links)
{
    Computer(freshCollection(), links).launch();
}

void BM_FirstSyncToEmpty(benchmark::State& state)
{
    const QList<SavedLink> links = libraryOf(int(state.range(0)));
    warmUp(links);
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Made and dropped outside the timing: the test machine's folders and the state's write at its end
        // are no part of the sync.
        std::optional<Computer> computer(std::in_place, freshCollection(), links);
        const int before = requestsLogged();
        state.ResumeTiming();
        computer->launch();
        state.PauseTiming();
        requests = requestsLogged() - before;
        computer.reset();
        state.ResumeTiming();
    }
    state.counters["requests"] = requests;
}

// The same first sync, switched on with the library open: the library is read before the timing starts.
void BM_FirstSyncLibraryOpen(benchmark::State& state)
{
    const QList<SavedLink> links = libraryOf(int(state.range(0)));
    warmUp(links);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Computer> computer(std::in_place, freshCollection(), links, false);
        computer->machine.launch();
        computer->machine.defaults.setValue(SyncEngine::kSettingKey, true);
        state.ResumeTiming();
        computer->machine.engine->start();
        computer->machine.scheduler.runDue();
        computer->settle();
        state.PauseTiming();
        computer.reset();
        state.ResumeTiming();
    }
}

void BM_FirstSyncFromFull(benchmark::State& state)
{
    const QUrl full = freshCollection();
    Computer(full, libraryOf(int(state.range(0)))).launch();
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Computer computer(full, {});
        const int before = requestsLogged();
        state.ResumeTiming();
        computer.launch();
        state.PauseTiming();
        requests = requestsLogged() - before;
        if (computer.machine.store->links().size() != state.range(0))
            qFatal("the library did not arrive whole");
        state.ResumeTiming();
    }
    state.counters["requests"] = requests;
}

// One edit on a computer in sync, its check (listing and write), and the other computer's check that takes it in.
void BM_OneChangeAfter(benchmark::State& state)
{
    const QUrl full = freshCollection();
    Computer a(full, libraryOf(int(state.range(0))));
    a.launch();
    Computer b(full, {});
    b.launch();
    const QUuid id = a.machine.store->links().first().id;
    int sent = 0;
    int received = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        a.machine.wait(std::chrono::seconds(2));
        a.machine.edit(id, [&](SavedLink& l) { l.title = QStringLiteral("Edited %1").arg(++round); });
        const int before = requestsLogged();
        state.ResumeTiming();
        a.check();
        state.PauseTiming();
        sent = requestsLogged() - before;
        const int between = requestsLogged();
        state.ResumeTiming();
        b.check();
        state.PauseTiming();
        received = requestsLogged() - between;
        state.ResumeTiming();
    }
    state.counters["requests_sending"] = sent;
    state.counters["requests_receiving"] = received;
}

void uploadOneFile(QNetworkAccessManager& network, const QUrl& address, const QByteArray& bytes)
{
    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Basic " + (kUser + u':' + kPassword).toUtf8().toBase64());
    QNetworkReply* reply = network.put(request, bytes);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 201)
        qFatal("upload failed");
    reply->deleteLater();
}

// One client to upload with: Qt's network manager, or the HTTP client the sync itself uses.
struct Uploader
{
    std::optional<QNetworkAccessManager> network;
    HttpConnection http;

    explicit Uploader(bool ownClient)
    {
        if (!ownClient)
            network.emplace();
    }
    void put(const QUrl& address, const QByteArray& bytes)
    {
        if (network) {
            uploadOneFile(*network, address, bytes);
            return;
        }
        const QByteArray authorization = "Basic " + (kUser + u':' + kPassword).toUtf8().toBase64();
        if (http.send("PUT", address, {{"Authorization", authorization}}, bytes).status != 201)
            qFatal("upload failed");
    }
};

// The first sync's bytes uploaded as one file with one PUT, for comparison: through Qt's network manager (0) or
// the sync's own client (1).
void BM_UploadOneFile(benchmark::State& state)
{
    state.SetLabel(state.range(1) ? "own client" : "network manager");
    const QUrl full = freshCollection();
    Computer(full, libraryOf(int(state.range(0)))).launch();
    const QByteArray bytes = BenchDav::syncedBytes(full);
    Uploader uploader(state.range(1) != 0);
    int n = 0;
    for (auto _ : state)
        uploader.put(full.resolved(QUrl(QStringLiteral("one-file-%1").arg(++n))), bytes);
    state.counters["bytes"] = double(bytes.size());
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// The first sync's bytes for `count` links, made by a sync into a local folder: no request leaves the process.
QByteArray firstSyncBytesOffline(int count)
{
    TestDir place;
    StorageContainer container(FolderStorage::locationOf(place.path()),
                               [path = place.path()] { return std::make_unique<FolderStorage>(path); });
    SyncMachine machine(container);
    QFile file(machine.dir.file(QStringLiteral("links.json")));
    file.open(QIODevice::WriteOnly);
    file.write(LibraryCodec().encodeLinks(libraryOf(count)));
    file.close();
    machine.launch();
    while (machine.status.working() || !machine.status.startedAt())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QByteArray all;
    const QDir dir(place.file(SyncCodec::kZoneName));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        QFile segment(info.filePath());
        segment.open(QIODevice::ReadOnly);
        all += segment.readAll();
    }
    return all;
}

// One small request through a client of its own, thrown away after: what the process pays once for its first
// request (the server's first answer, the network code's start), and no connection the timed step could use
// again.
void warmUpRequest(const QUrl& collection, bool ownClient)
{
    Uploader(ownClient).put(collection.resolved(QUrl(QStringLiteral("warm-up"))), QByteArray("x"));
}

// In this fresh process, one first sync of `count` links to an empty folder ("empty") or by a computer with no
// links from a full one ("full"), or one upload of a first sync's bytes as one file through Qt's network manager
// ("upload") or the sync's own client ("upload-own"); "warm" does one
// untimed request first, "cold" times the process's first request. Prints wall and CPU milliseconds.
int firstSyncOnce(const QString& kind, int count, bool warm)
{
    const QUrl collection = freshCollection();
    if (kind.startsWith(QLatin1String("upload"))) {
        const bool own = kind == QLatin1String("upload-own");
        const QByteArray bytes = firstSyncBytesOffline(count);
        if (warm)
            warmUpRequest(collection, own);
        Uploader uploader(own);
        QElapsedTimer wall;
        const double cpu = cpuMs();
        wall.start();
        uploader.put(collection.resolved(QUrl(QStringLiteral("one-file"))), bytes);
        std::printf("%.3f %.3f\n", double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpu);
        return 0;
    }
    const QList<SavedLink> links = libraryOf(count);
    if (kind == QLatin1String("full"))
        Computer(collection, links).launch();
    Computer computer(collection, kind == QLatin1String("full") ? QList<SavedLink>() : links);
    if (warm)
        warmUpRequest(collection, true); // through the client the sync uses
    QElapsedTimer wall;
    const double cpu = cpuMs();
    wall.start();
    computer.launch();
    const double syncMs = double(wall.nsecsElapsed()) / 1e6;
    const double syncCpuMs = cpuMs() - cpu;
    if (computer.machine.store->links().size() != count)
        qFatal("the library did not arrive whole");
    std::printf("%.3f %.3f\n", syncMs, syncCpuMs);
    return 0;
}

struct OneRun
{
    double ms = 0;
    double cpuMs = 0;
};

OneRun runFresh(const QString& kind, int count, bool warm)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString what = QStringLiteral("%1:%2:%3").arg(kind).arg(count).arg(warm ? "warm" : "cold");
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-sync=") + what});
    if (!child.waitForFinished(600'000) || child.exitCode() != 0)
        qFatal("the fresh process for %s failed", qPrintable(what));
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        qFatal("the fresh process for %s answered nothing", qPrintable(what));
    return {figures.at(0).toDouble(), figures.at(1).toDouble()};
}

// Each figure the median of three fresh processes. The first syncs of 20,000 and 10,000 links, each the
// process's first request, and their ratio beside its floor, the same ratio for one-file uploads. The first
// sync of 10,000 links against the one-file upload of its bytes measured alike: both the process's first
// request ("cold"), and both after one untimed request ("warm"), each in a fresh process.
void BM_FirstSyncLinear(benchmark::State& state)
{
    const QString kind = state.range(0) == 0 ? QStringLiteral("empty") : QStringLiteral("full");
    state.SetLabel(kind.toStdString());
    const QString upload = QStringLiteral("upload");
    for (auto _ : state) {
        QHash<QString, QList<OneRun>> runs;
        for (int round = 0; round < 3; ++round) {
            for (const QString& what : {kind, upload}) {
                for (int count : {10'000, 20'000})
                    runs[QStringLiteral("%1 %2 cold").arg(what).arg(count)].append(runFresh(what, count, false));
                runs[QStringLiteral("%1 10000 warm").arg(what)].append(runFresh(what, 10'000, true));
            }
            const QString own = QStringLiteral("upload-own");
            runs[own + QStringLiteral(" 10000 cold")].append(runFresh(own, 10'000, false));
            runs[own + QStringLiteral(" 10000 warm")].append(runFresh(own, 10'000, true));
        }
        const auto figure = [&](const QString& what, int count, const char* mode, double OneRun::*field) {
            QList<double> values;
            for (const OneRun& run : runs.value(QStringLiteral("%1 %2 %3").arg(what).arg(count).arg(mode)))
                values.append(run.*field);
            return median(values);
        };
        const double sync10 = figure(kind, 10'000, "cold", &OneRun::ms);
        const double sync20 = figure(kind, 20'000, "cold", &OneRun::ms);
        const double upload10 = figure(upload, 10'000, "cold", &OneRun::ms);
        const double syncWarm = figure(kind, 10'000, "warm", &OneRun::ms);
        const double uploadWarm = figure(upload, 10'000, "warm", &OneRun::ms);
        state.counters["ms_10k"] = sync10;
        state.counters["ms_20k"] = sync20;
        state.counters["ratio"] = sync20 / sync10;
        state.counters["cpu_ratio"] =
            figure(kind, 20'000, "cold", &OneRun::cpuMs) / figure(kind, 10'000, "cold", &OneRun::cpuMs);
        state.counters["floor"] = figure(upload, 20'000, "cold", &OneRun::ms) / upload10;
        state.counters["upload_ms_10k"] = upload10;
        state.counters["vs_upload_10k"] = sync10 / upload10;
        state.counters["warm_ms_10k"] = syncWarm;
        state.counters["warm_upload_ms_10k"] = uploadWarm;
        state.counters["warm_vs_upload_10k"] = syncWarm / uploadWarm;
        // The same two against the upload through the sync's own client.
        const double ownUpload = figure(QStringLiteral("upload-own"), 10'000, "cold", &OneRun::ms);
        const double ownUploadWarm = figure(QStringLiteral("upload-own"), 10'000, "warm", &OneRun::ms);
        state.counters["own_upload_ms_10k"] = ownUpload;
        state.counters["vs_own_upload_10k"] = sync10 / ownUpload;
        state.counters["warm_own_upload_ms_10k"] = ownUploadWarm;
        state.counters["warm_vs_own_upload_10k"] = syncWarm / ownUploadWarm;
    }
}

// A computer in real time: the application's scheduler and clock, sync on from its launch.
struct LiveComputer
{
    StorageContainer container;
    TestDir dir;
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults;
    SyncClock syncClock{defaults, clock, scheduler};
    SyncStatus status;
    AppActivity activity;
    std::unique_ptr<SyncEngine> engine;
    std::unique_ptr<OpenStore> store;

    LiveComputer(const QUrl& address, const QList<SavedLink>& links)
        : container(WebDavStorage::locationOf(address, kUser), [address] {
              return std::make_unique<WebDavStorage>(WebDavStorage::Account{address, kUser, kPassword});
          })
    {
        defaults.setValue(SyncEngine::kSettingKey, true);
        QFile file(dir.file(QStringLiteral("links.json")));
        file.open(QIODevice::WriteOnly);
        file.write(LibraryCodec().encodeLinks(links));
        file.close();
        engine = std::make_unique<SyncEngine>(SyncEngine::Services{defaults, clock, scheduler, status,
                                                                   dir.file(QStringLiteral("sync-engine.json")),
                                                                   &container, &activity, true});
        store =
            std::make_unique<OpenStore>(LinkStore::Services{defaults, clock, scheduler, dir.path(), &syncClock, true});
        engine->setStore(store.get());
        store->start();
        syncClock.setQueue([e = QPointer<SyncEngine>(engine.get())] {
            if (e)
                e->noteSettingsChanged();
        });
        engine->start();
    }
    ~LiveComputer()
    {
        store.reset();
        engine.reset();
    }
};

// Runs the event loop for `ms` milliseconds, or until `done`.
template <typename Done> bool runFor(qint64 ms, Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void BM_SaveShownOnOther(benchmark::State& state)
{
    const QUrl collection = freshCollection();
    const QList<SavedLink> links = libraryOf(1000);
    LiveComputer a(collection, links);
    runFor(60'000, [&] { return a.status.lastSynced().has_value() && !a.status.working(); });
    LiveComputer b(collection, {});
    runFor(60'000, [&] { return b.store->links().size() == links.size() && !b.status.working(); });
    const QUuid id = links.first().id;
    for (auto _ : state) {
        // Both settle and idle; then a whole minute of nothing changing.
        runFor(30'000, [] { return false; });
        const int before = requestsLogged();
        runFor(60'000, [] { return false; });
        state.counters["requests_idle_minute"] = requestsLogged() - before;

        QList<double> seconds;
        for (int round = 1; round <= int(state.range(0)); ++round) {
            const QString title = QStringLiteral("Edited %1").arg(round);
            QElapsedTimer shown;
            shown.start();
            a.store->editLink(id, [&](SavedLink& l) { l.title = title; });
            a.store->persist();
            const auto onB = [&] {
                for (const SavedLink& l : b.store->links()) {
                    if (l.id == id)
                        return l.title == title;
                }
                return false;
            };
            if (!runFor(180'000, onB))
                qFatal("the save did not reach the other computer");
            seconds.append(double(shown.elapsed()) / 1000.0);
            // Long enough for both to slow their looks down, as between two saves of a user reading.
            runFor(25'000, [] { return false; });
        }
        std::sort(seconds.begin(), seconds.end());
        state.counters["shown_median_s"] = seconds.at(seconds.size() / 2);
        state.counters["shown_p90_s"] = seconds.at(std::min<qsizetype>(seconds.size() - 1, seconds.size() * 9 / 10));
        state.counters["shown_max_s"] = seconds.last();
    }
}

} // namespace

BENCHMARK(BM_SaveShownOnOther)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FirstSyncToEmpty)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstSyncLibraryOpen)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstSyncFromFull)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneChangeAfter)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UploadOneFile)->Args({10'000, 0})->Args({10'000, 1})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstSyncLinear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.orvane.brambin.*.info=false"));
    if (argc == 2 && QByteArray(argv[1]).startsWith("--first-sync=")) {
        const QList<QByteArray> what = QByteArray(argv[1]).mid(13).split(':');
        const int code =
            firstSyncOnce(QString::fromLatin1(what.value(0)), what.value(1).toInt(), what.value(2) == "warm");
        BenchDav::stop();
        return code;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchDav::stop();
    return 0;
}
