// Agent endpoint throughput and latency: every request travels over a new loopback connection to a server
// running its own event loop on another thread, as an agent's requests do. Reports requests per second
// (items_per_second) and the median round trip in microseconds (median_us).

#include "mcp/MCPServer.h"
#include "store/Clock.h"
#include "store/Defaults.h"
#include "store/LinkStore.h"
#include "store/TimerScheduler.h"

#include <QCoreApplication>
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
#include <unistd.h>
#include <vector>

namespace {

const QString kKey = QString(64, u'c');
std::atomic<quint16> g_port{0};

// Owns everything the server needs and runs it on this thread's event loop.
class ServerThread : public QThread
{
protected:
    void run() override
    {
        QTemporaryDir dir;
        Defaults defaults;
        defaults.setValue(QStringLiteral("mcpToken"), kKey);
        defaults.setValue(QStringLiteral("mcpEnabled"), true);
        SystemClock clock;
        TimerScheduler scheduler;
        LinkStore store({.defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = dir.path()});
        MCPServer server(defaults, clock, scheduler, 0);
        static_cast<McpHost&>(server).attach(&store);
        g_port = server.serverPort();
        exec();
    }
};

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
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    response.clear();
    char buffer[4096];
    for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) != 0;) {
        if (n < 0)
            ok = false;
        else
            response.append(buffer, size_t(n));
    }
    ::close(fd);
    return ok && response.starts_with("HTTP/1.1 200 OK\r\n");
}

void runRequests(benchmark::State& state, const std::string& body)
{
    const std::string bytes = request(body);
    std::string response;
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!exchange(bytes, response)) {
            state.SkipWithError("request failed");
            break;
        }
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    if (!latencies.empty()) {
        std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
        state.counters["median_us"] =
            benchmark::Counter(latencies[latencies.size() / 2], benchmark::Counter::kAvgThreads);
    }
}

void BM_ToolCallNewConnection(benchmark::State& state)
{
    runRequests(state,
                R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"list_pinned","arguments":{}}})");
}
BENCHMARK(BM_ToolCallNewConnection)->UseRealTime()->Threads(1)->Threads(4);

void BM_PingNewConnection(benchmark::State& state)
{
    runRequests(state, R"({"jsonrpc":"2.0","id":7,"method":"ping"})");
}
BENCHMARK(BM_PingNewConnection)->UseRealTime()->Threads(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ServerThread server;
    server.start();
    while (g_port == 0 && server.isRunning())
        QThread::msleep(1);
    if (g_port == 0)
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.quit();
    server.wait();
    return 0;
}
