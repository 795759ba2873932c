// The first sync of a library as a user meets it: the brambin program itself, started on a desktop of this
// program's own (a private X server, a session bus and the desktop's keyring holding the sync password), over a
// data folder of 10,000 links, with its settings turning sync on to an empty collection of the real WebDAV server
// (Apache's mod_dav on loopback). Timed by the server's own clock, from the arrival of the program's first request
// until the answer to the last request of its first check (the check's end is the program's own log line). Its
// floor, from the same run: the same bytes uploaded as one file with one PUT by curl, timed the same way. The goal:
// the first sync within 3 times the upload (`ratio`). Beside it: the seconds from the exec to the first request
// (`start_to_first_request_s`), the requests the first sync sent, and, with BRAMBIN_BENCH_VERBOSE set, every
// request with its times.
#include "BenchDavServer.h"
#include "LibraryFixture.h"
#include "support/PrivateSessionBus.h"
#include "support/XvfbSession.h"
#include "sync/WebDavStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

using BenchDav::kPassword;
using BenchDav::kUser;
using BenchDav::server;
constexpr int kPatienceMs = 600'000;

// Runs the event loop until `done`, failing the run after the patience.
template <typename Done> void waitUntil(const char* what, Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kPatienceMs)
            qFatal("gave up waiting for %s", what);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

// The requests the server has answered, once Apache has logged them all: it logs a request after answering it,
// so the last line may land just after the client has read the answer.
QList<DavServer::TimedRequest> settledRequests()
{
    QList<DavServer::TimedRequest> requests = server().timedRequests();
    for (;;) {
        QThread::msleep(50);
        QList<DavServer::TimedRequest> again = server().timedRequests();
        if (again.size() == requests.size())
            return again;
        requests = std::move(again);
    }
}

// A user's home: the library of `links` links, set up, sync switched on to `collection`; the desktop's keyring
// on a session bus of its own, holding the password as the sync settings leave it.
struct Home
{
    QTemporaryDir dir;
    XvfbSession display{"1920x1080x24"};
    PrivateSessionBus busDaemon;
    QString bus;
    QProcess keyring;

    QString path(const char* sub) const { return dir.filePath(QString::fromLatin1(sub)); }

    Home(const QUrl& collection, int links)
    {
        if (!display.running())
            qFatal("no X server: %s", qPrintable(display.problem()));
        for (const char* sub : {"data", "config/brambin", "runtime", "share", "cache"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        writeMadeUpLibrary(path("data"), links, 0);
        const QJsonObject settings{{"onboarded", true},
                                   {"iCloudSync", true},
                                   {"syncPlace", "webdav"},
                                   {"syncAddress", collection.toString()},
                                   {"syncUser", kUser}};
        durableWrite(path("config/brambin/com.orvane.brambin.json"), QJsonDocument(settings).toJson());
        bus = busDaemon.start();
        if (bus.isEmpty())
            qFatal("no session bus");
        startKeyring(WebDavStorage::locationOf(collection, kUser));
    }
    ~Home()
    {
        keyring.terminate();
        keyring.waitForFinished();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        env.insert(QStringLiteral("BRAMBIN_DATA_DIR"), path("data"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        return env;
    }

    // The keyring daemon as a desktop session starts it, its login keyring unlocked, and the password stored
    // under the place's location as the sync settings store it.
    void startKeyring(const QString& location)
    {
        keyring.setProcessEnvironment(environment());
        keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        keyring.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
        if (!keyring.waitForStarted())
            qFatal("gnome-keyring-daemon did not start; run scripts/setup");
        keyring.write("login-password");
        keyring.closeWriteChannel();
        QProcess store;
        store.setProcessEnvironment(environment());
        // Until the keyring has its name on the bus the tool only says so: that is not worth showing.
        store.setProcessChannelMode(QProcess::SeparateChannels);
        // The keyring answers on the bus once it has taken its name; until then the store fails and is asked again.
        waitUntil("the keyring to take the password", [&] {
            store.start(QStringLiteral("secret-tool"),
                        {QStringLiteral("store"), QStringLiteral("--label=Brambin sync"), QStringLiteral("xdg:schema"),
                         QStringLiteral("com.orvane.brambin.Sync"), QStringLiteral("location"), location});
            store.write(kPassword.toUtf8());
            store.closeWriteChannel();
            store.waitForFinished(60'000);
            return store.exitStatus() == QProcess::NormalExit && store.exitCode() == 0;
        });
    }
};

QString appProgram()
{
    return qEnvironmentVariable("BRAMBIN_BENCH_APP", QStringLiteral(BRAMBIN_APP_PATH));
}

// The bytes the first sync left on the server, as one file.
QString firstSyncBytes(const QUrl& collection, const QString& into)
{
    durableWrite(into, BenchDav::syncedBytes(collection));
    return into;
}

struct Span
{
    double ms = 0;
    int requests = 0;
    qint64 firstUs = 0;
};

Span spanOf(const QList<DavServer::TimedRequest>& requests, qsizetype from)
{
    Span span;
    if (requests.size() <= from)
        return span;
    qint64 first = requests.at(from).beganUs;
    qint64 last = 0;
    for (qsizetype i = from; i < requests.size(); ++i) {
        first = std::min(first, requests.at(i).beganUs);
        last = std::max(last, requests.at(i).answeredUs);
    }
    span.ms = double(last - first) / 1000.0;
    span.requests = int(requests.size() - from);
    span.firstUs = first;
    return span;
}

// Every request from `from` on, with its time since `zeroUs` (the program's exec) and how long it took.
void printRequests(const QList<DavServer::TimedRequest>& requests, qsizetype from, qint64 zeroUs)
{
    if (!qEnvironmentVariableIsSet("BRAMBIN_BENCH_VERBOSE") || requests.size() <= from)
        return;
    const qint64 zero = zeroUs;
    for (qsizetype i = from; i < requests.size(); ++i) {
        const DavServer::TimedRequest& r = requests.at(i);
        std::fprintf(stderr, "  %9.1f ms +%8.1f ms  %s\n", double(r.beganUs - zero) / 1000.0,
                     double(r.answeredUs - r.beganUs) / 1000.0, r.line.constData());
    }
}

struct OneRun
{
    double syncMs = 0;
    double uploadMs = 0;
    double startToFirstRequestS = 0;
    int requests = 0;
};

OneRun runOnce(int links)
{
    const QUrl collection = BenchDav::freshCollection(QStringLiteral("as-started"));
    Home home(collection, links);
    QProcess app;
    QProcessEnvironment env = home.environment();
    // The sync's log says when its first check ends.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.orvane.brambin.sync.info=true"));
    const bool verbose = qEnvironmentVariableIsSet("BRAMBIN_BENCH_VERBOSE");
    if (verbose)
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time process} %{category} %{message}"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QByteArray log;
    QObject::connect(&app, &QProcess::readyReadStandardError, [&] { log += app.readAllStandardError(); });
    QObject::connect(&app, &QProcess::readyReadStandardOutput, [&] { app.readAllStandardOutput(); });
    const qsizetype before = settledRequests().size();
    const qint64 launchedUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    app.start(appProgram(), {});
    if (!app.waitForStarted())
        qFatal("brambin did not start");
    waitUntil("the first check to end", [&] {
        if (log.contains("check failed"))
            qFatal("the first sync failed: %s", log.constData());
        if (app.state() != QProcess::Running)
            qFatal("brambin ended: %s", log.constData());
        return log.contains("check: done");
    });
    const QList<DavServer::TimedRequest> requests = settledRequests();
    app.terminate();
    if (!app.waitForFinished(kPatienceMs))
        app.kill();
    if (verbose)
        std::fprintf(stderr, "%s", log.constData());
    printRequests(requests, before, launchedUs);
    const Span sync = spanOf(requests, before);

    // The floor: the same bytes in one PUT by curl, a fresh process like the program.
    const QString bytes = firstSyncBytes(collection, home.path("one-file"));
    const qsizetype beforeUpload = settledRequests().size();
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                QStringLiteral("%{http_code}"), QStringLiteral("-u"), kUser + u':' + kPassword, QStringLiteral("-T"),
                bytes, collection.resolved(QUrl(QStringLiteral("one-file"))).toString()});
    if (!curl.waitForFinished(kPatienceMs) || curl.readAllStandardOutput() != "201")
        qFatal("the one-file upload failed");
    const Span upload = spanOf(settledRequests(), beforeUpload);
    return {sync.ms, upload.ms, double(sync.firstUs - launchedUs) / 1e6, sync.requests};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Each iteration is three fresh homes and programs; every figure is the median of the three.
void BM_FirstSyncAsStarted(benchmark::State& state)
{
    for (auto _ : state) {
        QList<double> sync, upload, ratio, start, requests;
        for (int round = 0; round < 3; ++round) {
            const OneRun run = runOnce(int(state.range(0)));
            sync.append(run.syncMs);
            upload.append(run.uploadMs);
            ratio.append(run.syncMs / run.uploadMs);
            start.append(run.startToFirstRequestS);
            requests.append(run.requests);
        }
        state.counters["sync_ms"] = median(sync);
        state.counters["upload_ms"] = median(upload);
        state.counters["ratio"] = median(ratio);
        state.counters["ratio_worst"] = *std::max_element(ratio.begin(), ratio.end());
        state.counters["goal"] = 3;
        state.counters["start_to_first_request_s"] = median(start);
        state.counters["requests"] = median(requests);
    }
}

} // namespace

BENCHMARK(BM_FirstSyncAsStarted)->Arg(10'000)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchDav::stop();
    return 0;
}
