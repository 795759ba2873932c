// A backlog of 200 links waiting in Inbox, filed by a model on a local model server that takes about a second per
// answer (a scripted server on a real loopback socket). What counts is the main thread: its CPU time per filed
// link (the time the window could not spend drawing), and the longest the event loop went without turning. Both
// should stay small, a few milliseconds, however slow the model: the waiting happens on the network, not here.
//
// Arguments: links in the backlog, milliseconds the server takes per answer.

#include "CoreBenchMain.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "filing/FilingDispatch.h"
#include "filing/LocalModel.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"
#include "support/ScriptedModelServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>

namespace {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_FilingBacklog(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        QList<SavedLink> links;
        const QDateTime saved = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
        for (int i = 0; i < count; ++i)
            links.append(SavedLink::make(QStringLiteral("https://shop%1.example/lens-%2").arg(i).arg(i),
                                         QStringLiteral("Vintage lens number %1").arg(i), SavedLink::kInbox,
                                         saved.addSecs(i)));
        QFile file(dir.filePath(QStringLiteral("links.json")));
        file.open(QIODevice::WriteOnly);
        file.write(LibraryCodec().encodeLinks(links));
        file.close();

        Defaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        defaults.setValue(QStringLiteral("customFolders"), QStringList{QStringLiteral("Cameras")});
        SystemClock clock;
        TimerScheduler scheduler;
        ScriptedModelServer server;
        server.delayMs = int(state.range(1));
        // The page's subject names a folder of the user's, so each link costs one request.
        server.answer = [](const QJsonObject&) {
            return QStringLiteral(R"({"summary":"A shop for vintage camera lenses and film cameras.",)"
                                  R"("kind":"Product for sale","subject":"Cameras"})");
        };
        LoopbackHttp http(scheduler);
        LocalModel model(http);
        model.use(ModelServerApi::Server{ModelServerApi::Dialect::Ollama, QUrl(server.url(""))},
                  QStringLiteral("llama3.2"));
        FilingDispatch filing(Sorter::Services{&model, {}}, defaults);
        // As the application makes it: the library is written off the main thread.
        LinkStore::Services services{
            .defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = dir.path()};
        services.writeInBackground = true;
        LinkStore store(services);
        filing.follow(store);

        // The event loop's pulse: the longest gap between two turns of a timer set to a frame (16 ms).
        QElapsedTimer pulse;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(16);
        QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, pulse.restart()); });
        QEventLoop loop;
        QTimer check;
        check.setInterval(100);
        QObject::connect(&check, &QTimer::timeout, [&] {
            for (const SavedLink& link : store.links())
                if (link.folder == SavedLink::kInbox)
                    return;
            loop.quit();
        });

        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = threadSeconds();
        pulse.start();
        ticker.start();
        check.start();
        store.start();
        loop.exec();
        const double cpu = threadSeconds() - cpuBefore;
        const double seconds = double(wall.elapsed()) / 1000;

        int filed = 0;
        for (const SavedLink& link : store.links())
            filed += link.folder == QLatin1String("Cameras") && link.summary ? 1 : 0;
        if (filed != count)
            state.SkipWithError("not every link was filed by the model");
        state.SetIterationTime(cpu / count);
        state.counters["gui_ms_per_link"] = cpu * 1000 / count;
        state.counters["longest_stall_ms"] = double(longest);
        state.counters["wall_s"] = seconds;
        state.counters["requests"] = server.chats;
    }
}

} // namespace

BENCHMARK(BM_FilingBacklog)
    ->Args({200, 0})
    ->Args({200, 1000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BRAMBIN_CORE_BENCHMARK_MAIN()
