// Agent endpoint throughput and latency: every request travels over a new loopback connection to a server
// running its own event loop on another thread, as an agent's requests do. Reports requests per second
// (items_per_second) and the median and 99th-percentile round trips in microseconds (median_us, p99_us).
// The library holds 10,000 links, so "search_links" does real work while eight clients queue behind it.

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "mcp/HTTPRequestReader.h"
#include "mcp/MCPServer.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The server's token in its defaults and every request's Bearer header are both built from this
// one key, so they always agree.
const QString kKey = QString(64, u'c');
// Written once by the server thread after its server is attached, then read by main's wait loop
// and by every exchange on the benchmark threads; atomic because those threads differ, and 0 means
// the port is not known yet.
std::atomic<quint16> g_port{0};
constexpr int kLinks = 10'000;

const char* const kWords[] = {"rust",   "design", "compiler", "garden", "recipe",  "typography", "kernel",
                              "travel", "budget", "camera",   "guitar", "physics", "startup",    "python",
                              "Berlin", "coffee", "history",  "chess",  "vinyl",   "marathon",   "ocean"};

// The library file of kLinks links with titles, notes and summaries of everyday sizes.
void writeLibrary(const QString& dir)
{
    // Picks words deterministically: word i is kWords[(seed * 7 + i * 13) % 21], so seed 0 with
    // count 3 gives indices 0, 13 and 5, that is "rust python typography".
    auto words = [](int seed, int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(QString::fromLatin1(kWords[(seed * 7 + i * 13) % std::size(kWords)]));
        return out.join(u' ');
    };
    QList<SavedLink> links;
    // A fixed save time, with each link saved one second after the one before it, so every run
    // writes the same library.
    const QDateTime saved = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
    for (int i = 0; i < kLinks; ++i) {
        // Addresses repeat their site every 997 links, while the page number i keeps each address
        // distinct.
        SavedLink link = SavedLink::make(QStringLiteral("https://www.site%1.example/page-%2").arg(i % 997).arg(i),
                                         words(i, 6), QStringLiteral("Reading"), saved.addSecs(i));
        // Every third link gets a 10-word note and every second link a 20-word summary; links
        // where i is a multiple of 6 get both.
        if (i % 3 == 0)
            link.note = words(i + 1, 10);
        if (i % 2 == 0)
            link.summary = words(i + 2, 20);
        links.append(link);
    }
    // The file goes into the directory that the store is later given as its dataDir, so start()
    // loads these links.
    QFile file(dir + QStringLiteral("/links.json"));
    file.open(QIODevice::WriteOnly);
    file.write(LibraryCodec().encodeLinks(links));
}

// Owns everything the server needs and runs it on this thread's event loop.
class ServerThread : public QThread
{
protected:
    // Every object lives on run()'s stack, so the store, the server and the temporary directory
    // are destroyed only after exec() returns on quit().
    void run() override
    {
        QTemporaryDir dir;
        writeLibrary(dir.path());
        Defaults defaults;
        defaults.setValue(QStringLiteral("mcpToken"), kKey);
        defaults.setValue(QStringLiteral("mcpEnabled"), true);
        SystemClock clock;
        TimerScheduler scheduler;
        LinkStore store({.defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = dir.path()});
        store.start();
        // The server is constructed with port 0, and the port it listens on is then read back with
        // serverPort().
        MCPServer server(defaults, clock, scheduler, 0);
        server.attach(&store);
        // The port is published only after the store is attached, so main starts no benchmark
        // before the server can answer tools.
        g_port = server.serverPort();
        exec();
    }
};

// Content-Length counts the bytes of the std::string body.
std::string request(const std::string& body)
{
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kKey.toStdString() +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One exchange on a new connection: connect, send, read until the server closes. False on any failure.
bool exchange(const std::string& bytes, std::string& response)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(g_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE in the
    // benchmark process.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    response.clear();
    char buffer[4096];
    // The loop reads until recv returns 0, meaning the server closed the connection; a negative
    // return ends it as a failure.
    for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) != 0;) {
        if (n < 0)
            ok = false;
        else
            response.append(buffer, size_t(n));
    }
    ::close(fd);
    // Only the status line is checked; the body is read but not inspected.
    return ok && response.starts_with("HTTP/1.1 200 OK\r\n");
}

// Each benchmark thread runs its own call, so each one keeps its own latencies and its own
// connection per request.
void runRequests(benchmark::State& state, const std::string& body)
{
    const std::string bytes = request(body);
    std::string response;
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A single failed request marks the whole run as an error and stops this thread's loop.
        if (!exchange(bytes, response)) {
            state.SkipWithError("request failed");
            break;
        }
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Counting one item per iteration makes items_per_second read as requests per second.
    state.SetItemsProcessed(state.iterations());
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        // With 1,000 samples the median is latencies[500] and the 99th percentile latencies[990];
        // kAvgThreads reports the mean of the threads' values.
        state.counters["median_us"] =
            benchmark::Counter(latencies[latencies.size() / 2], benchmark::Counter::kAvgThreads);
        state.counters["p99_us"] =
            benchmark::Counter(latencies[latencies.size() * 99 / 100], benchmark::Counter::kAvgThreads);
    }
}

void BM_ToolCallNewConnection(benchmark::State& state)
{
    runRequests(state,
                R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"list_pinned","arguments":{}}})");
}
// Registers two runs, with 1 and with 4 client threads, timed by the wall clock because the work
// happens on the server thread.
BENCHMARK(BM_ToolCallNewConnection)->UseRealTime()->Threads(1)->Threads(4);

void BM_SearchLinks(benchmark::State& state)
{
    runRequests(state, R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"search_links",)"
                       R"("arguments":{"query":"kernel","limit":20}}})");
}
// Eight clients at once for at least three seconds, so requests queue behind each search.
BENCHMARK(BM_SearchLinks)->UseRealTime()->Threads(8)->MinTime(3.0);

void BM_PingNewConnection(benchmark::State& state)
{
    runRequests(state, R"({"jsonrpc":"2.0","id":7,"method":"ping"})");
}
BENCHMARK(BM_PingNewConnection)->UseRealTime()->Threads(1);

// A ping from an agent while 200 other connections sit open and silent.
void BM_PingWithIdleSockets(benchmark::State& state)
{
    // Connections that fail are closed at once; only the connected ones are kept open and silent
    // for the whole run.
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(g_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            idle.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    runRequests(state, R"({"jsonrpc":"2.0","id":7,"method":"ping"})");
    for (const int fd : idle)
        ::close(fd);
}
BENCHMARK(BM_PingWithIdleSockets)->UseRealTime()->Threads(1);

// A ping sent while another connection's 4 MB body of nested arrays is being read: the ping's round trip.
void BM_PingBehindLargeBody(benchmark::State& state)
{
    // Each chunk is 1,001 bytes, and the loop stops at 3,997 chunks (4,000,997 bytes); the
    // trailing comma is closed by the "[]" that follows, so the body stays valid JSON.
    std::string nested;
    while (nested.size() < 4'000'000)
        nested += std::string(500, '[') + std::string(500, ']') + ',';
    const std::string large =
        request(R"({"jsonrpc":"2.0","id":2,"method":"ping","params":{"pad":[)" + nested + "[]]}}");
    const std::string ping = request(R"({"jsonrpc":"2.0","id":7,"method":"ping"})");
    std::vector<double> latencies;
    for (auto _ : state) {
        // Written by the sender thread and read only after join(), which orders the write before
        // the read.
        bool largeAnswered = false;
        std::thread sender([&] {
            std::string response;
            largeAnswered = exchange(large, response);
        });
        // Long enough for the body to arrive, far shorter than reading it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string response;
        const auto start = std::chrono::steady_clock::now();
        const bool answered = exchange(ping, response);
        const auto took = std::chrono::steady_clock::now() - start;
        // Manual time reports only the ping's round trip, not the sleep or the large request.
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        latencies.push_back(std::chrono::duration<double, std::milli>(took).count());
        sender.join();
        // An iteration counts only if both the ping and the large request got a 200.
        if (!answered || !largeAnswered) {
            state.SkipWithError("request failed");
            break;
        }
    }
    // With the five iterations below, the median is latencies[2].
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        state.counters["median_ms"] = latencies[latencies.size() / 2];
}
BENCHMARK(BM_PingBehindLargeBody)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A client trickling a head of almost 64 KiB in 64-byte pieces, then a ping: reading the whole buffer again
// at every piece (as the endpoint once did) against the connection's reader, which looks at each byte once.
std::vector<QByteArray> trickledPieces()
{
    // The head carries no Authorization header; these benchmarks only parse the bytes and send
    // nothing to the server.
    const QByteArray body = R"({"jsonrpc":"2.0","id":7,"method":"ping"})";
    const QByteArray bytes = "POST /mcp HTTP/1.1\r\nX-Pad: " + QByteArray(60'000, 'a') +
                             "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    std::vector<QByteArray> pieces;
    // The request is 60,091 bytes long, which gives 939 pieces, the last of them 59 bytes.
    for (qsizetype at = 0; at < bytes.size(); at += 64)
        pieces.push_back(bytes.mid(at, 64));
    return pieces;
}

// After every piece the whole buffer so far is parsed again, so the work grows with the square of
// the length; only the last piece's result is checked.
void BM_TrickledHeadParsedAgain(benchmark::State& state)
{
    const std::vector<QByteArray> pieces = trickledPieces();
    for (auto _ : state) {
        QByteArray buffer;
        std::optional<HTTPRequest> request;
        for (const QByteArray& piece : pieces) {
            buffer += piece;
            request = HTTPRequest::parse(buffer);
        }
        if (!request)
            state.SkipWithError("no request");
    }
}
BENCHMARK(BM_TrickledHeadParsedAgain)->Unit(benchmark::kMicrosecond);

void BM_TrickledHeadReader(benchmark::State& state)
{
    const std::vector<QByteArray> pieces = trickledPieces();
    for (auto _ : state) {
        // The reader gets each piece once, and the state after the last piece must be Complete.
        HTTPRequestReader reader;
        HTTPRequestReader::State read = HTTPRequestReader::State::Reading;
        for (const QByteArray& piece : pieces)
            read = reader.feed(piece);
        if (read != HTTPRequestReader::State::Complete)
            state.SkipWithError("no request");
    }
}
BENCHMARK(BM_TrickledHeadReader)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object is created before the server thread starts, and the benchmarks run on
    // this main thread.
    QCoreApplication app(argc, argv);
    ServerThread server;
    server.start();
    // Waits for the port to be published; if the thread ends first, g_port stays 0 and the process
    // exits with 1.
    while (g_port == 0 && server.isRunning())
        QThread::msleep(1);
    if (g_port == 0)
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // quit() ends the server thread's exec(), and wait() lets its objects be destroyed before main
    // returns.
    server.quit();
    server.wait();
    return 0;
}
