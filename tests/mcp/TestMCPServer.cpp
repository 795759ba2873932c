#include "base/Defaults.h"
#include "mcp/MCPServer.h"
#include "store/LinkStore.h"
#include "support/FakeScheduler.h"
#include "support/TestDirs.h"
#include "support/WaitScale.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QString kKey = QString(64, u'b');

QByteArray request(const QByteArray& body, const QByteArray& extraHead = {})
{
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kKey.toLatin1() +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHead + "\r\n" + body;
}

const QByteArray kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

// A client connection to the server under test, driven by the test's event loop.
struct Client
{
    explicit Client(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket socket;
    QByteArray received;
};

// A client on a plain socket, for what QTcpSocket cannot do: closing only its sending side, as `nc -N` and
// Node's socket.end(data) do once the request is out.
struct RawClient
{
    explicit RawClient(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawClient() { ::close(fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool send(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const ssize_t sent = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN)
                return false;
            if (sent > 0)
                bytes = bytes.sliced(sent);
            else
                QCoreApplication::processEvents();
        }
        return true;
    }
    void finishSending() { ::shutdown(fd, SHUT_WR); }
    // Reads what has arrived, running the event loop meanwhile, until `enough` holds or the server closes.
    bool readUntil(const std::function<bool()>& enough, int milliseconds = waitLimit(5000))
    {
        return QTest::qWaitFor(
            [&] {
                char buffer[4096];
                for (;;) {
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n > 0) {
                        received.append(buffer, n);
                        continue;
                    }
                    if (n == 0 || errno != EAGAIN)
                        ended = true;
                    return ended || enough();
                }
            },
            milliseconds);
    }
    bool readToEnd()
    {
        return readUntil([] { return false; }) && ended;
    }

    int fd = -1;
    bool connected = false;
    bool ended = false;
    QByteArray received;
};

// Opens a blocking connection to the loopback port; -1 when that fails.
int connectTo(quint16 port, bool blocking)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A ping's median answer while another process floods the server: a few milliseconds on a quiet machine; the
// bound leaves room for the sanitizers and a machine several times oversubscribed, since both ends of every
// connection run in this one process. A server that lets the flood hold pings answers them in seconds or never.
constexpr qint64 kPromptPingMs = 500;

// Pings on fresh connections from a thread of their own, one after the other, as an agent would while the
// server is under load; each ping's milliseconds from connecting to the whole answer, or -1 when the
// connection closed without a 200 answer (or none came within ten seconds).
class Pinger
{
public:
    Pinger(quint16 port, int count) : m_thread([this, port, count] { run(port, count); }) {}
    ~Pinger() { m_thread.join(); }
    bool done() const { return m_done; }
    const std::vector<qint64>& latencies() const { return m_latencies; }

    // "12 pings: median 3 ms, slowest 9 ms, 0 unanswered"
    QString summary() const
    {
        std::vector<qint64> answered;
        std::copy_if(m_latencies.begin(), m_latencies.end(), std::back_inserter(answered),
                     [](qint64 ms) { return ms >= 0; });
        std::sort(answered.begin(), answered.end());
        return QStringLiteral("%1 pings: median %2 ms, slowest %3 ms, %4 unanswered")
            .arg(m_latencies.size())
            .arg(answered.empty() ? -1 : answered[answered.size() / 2])
            .arg(answered.empty() ? -1 : answered.back())
            .arg(m_latencies.size() - answered.size());
    }
    qint64 median() const
    {
        std::vector<qint64> sorted = m_latencies;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? -1 : sorted[sorted.size() / 2];
    }

private:
    void run(quint16 port, int count)
    {
        for (int i = 0; i < count; ++i) {
            QElapsedTimer clock;
            clock.start();
            m_latencies.push_back(ping(port) ? clock.elapsed() : -1);
            // Pings spread over the load rather than queued behind each other.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_done = true;
    }
    static bool ping(quint16 port)
    {
        const int fd = connectTo(port, true);
        if (fd < 0)
            return false;
        const timeval limit{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        const QByteArray bytes = request(kPing);
        QByteArray answer;
        if (::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size()) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, n);
        }
        ::close(fd);
        return answer.startsWith("HTTP/1.1 200 OK\r\n") && answer.endsWith("\"result\":{}}");
    }

    std::vector<qint64> m_latencies;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A local process that re-opens every connection the server closes: `idle` sockets that never send, and
// `slow` ones that send a head a byte a second and never finish it.
class Churn
{
public:
    Churn(quint16 port, int idle, int slow) : m_thread([this, port, idle, slow] { run(port, idle, slow); }) {}
    ~Churn()
    {
        m_stop = true;
        m_thread.join();
    }
    // Connections the server closed and that were opened again.
    long reopened() const { return m_reopened; }

private:
    struct Socket
    {
        int fd = -1;
        bool slow = false;
        qsizetype sent = 0;
        std::chrono::steady_clock::time_point next;
    };

    void run(quint16 port, int idle, int slow)
    {
        std::vector<Socket> sockets(size_t(idle + slow));
        for (size_t i = 0; i < sockets.size(); ++i) {
            sockets[i].slow = int(i) < slow;
            sockets[i].fd = connectTo(port, false);
        }
        std::vector<pollfd> polls(sockets.size());
        const QByteArray head = "POST /mcp HTTP/1.1\r\nX-Slow: ";
        while (!m_stop) {
            for (size_t i = 0; i < sockets.size(); ++i)
                polls[i] = {sockets[i].fd, POLLIN, 0};
            ::poll(polls.data(), nfds_t(polls.size()), 20);
            const auto now = std::chrono::steady_clock::now();
            for (size_t i = 0; i < sockets.size(); ++i) {
                Socket& socket = sockets[i];
                char buffer[256];
                const bool gone = socket.fd < 0 || (polls[i].revents & (POLLIN | POLLERR | POLLHUP) &&
                                                    ::recv(socket.fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0);
                if (gone) {
                    if (socket.fd >= 0)
                        ::close(socket.fd);
                    socket = {connectTo(port, false), socket.slow, 0, now};
                    ++m_reopened;
                    continue;
                }
                if (socket.slow && now >= socket.next) {
                    const char byte = socket.sent < head.size() ? head[socket.sent] : 'a';
                    if (::send(socket.fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                        ++socket.sent;
                    socket.next = now + std::chrono::seconds(1);
                }
            }
        }
        for (const Socket& socket : sockets) {
            if (socket.fd >= 0)
                ::close(socket.fd);
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_reopened{0};
    std::thread m_thread;
};

// A broken client that pours a body of `size` bytes as fast as the server takes it, whatever the answer.
class Upload
{
public:
    Upload(quint16 port, qsizetype size) : m_thread([this, port, size] { run(port, size); }) {}
    ~Upload()
    {
        m_stop = true;
        m_thread.join();
    }
    qsizetype sent() const { return m_sent; }
    QByteArray answer() const
    {
        const std::lock_guard lock(m_mutex);
        return m_answer;
    }

private:
    void run(quint16 port, qsizetype size)
    {
        const int fd = connectTo(port, true);
        const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kKey.toLatin1() +
                                "\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n";
        const QByteArray piece(1 << 20, ' ');
        const qsizetype total = head.size() + size;
        qsizetype at = 0;
        bool ended = false; // the server sends no more
        while (!m_stop && fd >= 0 && !(ended && at == total)) {
            pollfd poll{fd, short((ended ? 0 : POLLIN) | (at < total ? POLLOUT : 0)), 0};
            ::poll(&poll, 1, 20);
            if (poll.revents & POLLIN) {
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    const std::lock_guard lock(m_mutex);
                    m_answer.append(buffer, n);
                }
                ended = n == 0 || (n < 0 && errno != EAGAIN);
            }
            if (at < total && poll.revents & POLLOUT) {
                const QByteArray& from = at < head.size() ? head : piece;
                const qsizetype offset = at < head.size() ? at : (at - head.size()) % piece.size();
                const qsizetype length = std::min(from.size() - offset, total - at);
                const ssize_t n = ::send(fd, from.constData() + offset, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    at += n;
                else if (n < 0 && errno != EAGAIN)
                    break;
            }
            m_sent = at - head.size();
        }
        if (fd >= 0)
            ::close(fd);
    }

    std::atomic<bool> m_stop{false};
    std::atomic<qsizetype> m_sent{0};
    mutable std::mutex m_mutex;
    QByteArray m_answer;
    std::thread m_thread;
};

// Runs the event loop, as the application does, until `done` holds or `milliseconds` pass.
bool runUntil(const std::function<bool()>& done, int milliseconds)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace

class TestMCPServer : public QObject
{
    Q_OBJECT
private:
    FakeClock m_clock;
    std::unique_ptr<FakeScheduler> m_scheduler;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<MCPServer> m_server;

    quint16 startServer()
    {
        m_server->start();
        return m_server->serverPort();
    }

    // Milliseconds from connecting to the answer of a ping on a new connection, on the real clock; -1 when
    // it got no 200 answer within five seconds.
    static bool pingAnswered(quint16 port)
    {
        Client agent(port);
        agent.socket.write(request(kPing));
        return QTest::qWaitFor([&agent] { return agent.closed(); }, waitLimit(5000)) &&
               agent.received.startsWith("HTTP/1.1 200 OK\r\n");
    }

private slots:
    void init()
    {
        m_scheduler = std::make_unique<FakeScheduler>(m_clock);
        m_defaults = std::make_unique<Defaults>();
        m_defaults->setValue("mcpToken", kKey);
        m_server = std::make_unique<MCPServer>(*m_defaults, m_clock, *m_scheduler, 0);
    }
    void cleanup()
    {
        m_server.reset();
        m_defaults.reset();
        m_scheduler.reset();
    }

    // Starting opens one listener on the loopback address and reports running; stopping closes it; the
    // switch is stored before it acts.
    void startAndStop()
    {
        QSignalSpy running(m_server.get(), &MCPServer::runningChanged);
        QVERIFY(!m_server->isRunning());
        const quint16 port = startServer();
        QVERIFY(port != 0);
        QVERIFY(m_server->isRunning());
        m_server->start();
        QCOMPARE(m_server->serverPort(), port);
        QCOMPARE(running.count(), 1);

        m_server->setEnabled(false);
        QCOMPARE(m_defaults->value("mcpEnabled"), QVariant(false));
        QVERIFY(!m_server->isRunning());
        Client refused(port);
        QTRY_VERIFY(refused.closed());
        QVERIFY(refused.received.isEmpty());

        m_server->setEnabled(true);
        QCOMPARE(m_defaults->value("mcpEnabled"), QVariant(true));
        QVERIFY(m_server->isRunning());
        QCOMPARE(MCPServer::endpoint(), QStringLiteral("http://127.0.0.1:52770/mcp"));
    }

    // A port that is taken leaves the server stopped with a problem text until a later start succeeds.
    void portTaken()
    {
        auto occupant = std::make_unique<QTcpServer>();
        QVERIFY(occupant->listen(QHostAddress::LocalHost, 0));
        const quint16 port = occupant->serverPort();
        MCPServer server(*m_defaults, m_clock, *m_scheduler, port);
        server.start();
        QVERIFY(!server.isRunning());
        QVERIFY(server.problem());
        QVERIFY2(server.problem()->startsWith(QStringLiteral("Couldn't start on port %1: ").arg(port)),
                 qPrintable(*server.problem()));
        server.stop();
        QVERIFY(server.problem()); // kept across stop

        occupant.reset();
        server.start();
        QVERIFY(server.isRunning());
        QVERIFY(!server.problem());
    }

    // One request per connection: the answer is written, the connection closes, and a second request sent
    // on the same connection is never answered.
    void oneRequestPerConnection()
    {
        Client client(startServer());
        client.socket.write(request(kPing) + request(kPing));
        QTRY_VERIFY(client.closed());
        QVERIFY2(client.received.startsWith("HTTP/1.1 200 OK\r\n"), client.received.constData());
        QCOMPARE(client.received.count("HTTP/1.1"), 1);
        QVERIFY(client.received.contains("\r\nConnection: close\r\n"));
        QVERIFY(client.received.endsWith(R"({"id":1,"jsonrpc":"2.0","result":{}})"));
        QTRY_COMPARE(m_server->openConnections(), 0);
    }

    // A request that arrives in pieces is answered once its last byte is there.
    void splitArrival()
    {
        Client client(startServer());
        const QByteArray bytes = request(kPing);
        client.socket.write(bytes.first(20));
        QTRY_VERIFY(client.socket.bytesToWrite() == 0);
        QTRY_COMPARE(m_server->openConnections(), 1);
        client.socket.write(bytes.sliced(20, bytes.size() - 21));
        QTRY_VERIFY(client.socket.bytesToWrite() == 0);
        QCoreApplication::processEvents();
        QVERIFY(client.received.isEmpty());
        client.socket.write(bytes.last(1));
        QTRY_VERIFY(client.closed());
        QVERIFY(client.received.startsWith("HTTP/1.1 200 OK\r\n"));
    }

    // A connection may hold 4,194,304 bytes: a request of exactly that size is answered, one byte more gets
    // 413 with no body.
    void sizeCap_data()
    {
        QTest::addColumn<qsizetype>("total");
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("at the cap") << qsizetype(4'194'304) << QByteArray("HTTP/1.1 200 OK\r\n");
        QTest::newRow("one byte more") << qsizetype(4'194'305) << QByteArray("HTTP/1.1 413 Payload Too Large\r\n");
    }
    void sizeCap()
    {
        QFETCH(qsizetype, total);
        // JSON allows trailing white space: pad the body until the whole request has the wanted size.
        const qsizetype head = request({}).size() + 6; // "0" becomes the seven digits of the body's length
        QByteArray body = kPing + QByteArray(total - head - kPing.size(), ' ');
        QCOMPARE(request(body).size(), total);

        Client client(startServer());
        client.socket.write(request(body));
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 20000);
        QFETCH(QByteArray, statusLine);
        QVERIFY2(client.received.startsWith(statusLine), client.received.left(100).constData());
        if (total > 4'194'304) {
            QCOMPARE(client.received, QByteArray("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n"
                                                 "Connection: close\r\n\r\n"));
        }
    }

    // A body too large to read at once is read on a worker, and the answer is the one the dispatcher gives
    // the same request read in place: methods, tools run elsewhere and here, notification, malformed bodies.
    void largeBodyAnswersTheSame_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("ping") << kPing;
        QTest::newRow("tools/list") << QByteArray(R"({"jsonrpc":"2.0","id":"a","method":"tools/list"})");
        QTest::newRow("search") << QByteArray(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":)"
                                              R"({"name":"search_links","arguments":{"query":"LINK"}}})");
        QTest::newRow("search with no match")
            << QByteArray(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":)"
                          R"({"name":"search_links","arguments":{"query":"nothing like it"}}})");
        QTest::newRow("unknown tool") << QByteArray(
            R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"nope","arguments":{}}})");
        QTest::newRow("tool run here") << QByteArray(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":)"
                                                     R"({"name":"list_folders","arguments":{}}})");
        QTest::newRow("notification") << QByteArray(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
        QTest::newRow("unknown method") << QByteArray(R"({"jsonrpc":"2.0","id":6,"method":"nope"})");
        QTest::newRow("not JSON") << QByteArray(R"({"jsonrpc":"2.0",)");
        QTest::newRow("not an object") << QByteArray("[1,2]");
    }
    void largeBodyAnswersTheSame()
    {
        QFETCH(QByteArray, body);
        TestDir dir;
        LinkStore store({*m_defaults, m_clock, *m_scheduler, dir.path()});
        store.start();
        store.change([](LibraryEdit& edit) {
            for (int i = 0; i < 3; ++i) {
                edit.prepend(SavedLink::make(QStringLiteral("https://%1.example/").arg(i),
                                             QStringLiteral("Link %1").arg(i), "Reading",
                                             QDateTime::fromSecsSinceEpoch(1'767'225'600 + i, Qt::UTC)));
            }
        });
        m_server->attach(&store);
        // White space after the message is still one message.
        const QByteArray padded = body + QByteArray(MCPDispatcher::kBodyReadHere, ' ');
        const HTTPResponse expected =
            m_server->dispatcher().respond({"POST", "/mcp", {{"authorization", "Bearer " + kKey}}, padded});

        Client client(startServer());
        client.socket.write(request(padded));
        QTRY_VERIFY(client.closed());
        QCOMPARE(client.received, expected.bytes());
    }

    // A 4 MB body of nested arrays takes long to read; a ping sent after it is answered while it is still read.
    void largeBodyNeverHoldsAPing()
    {
        QByteArray nested;
        while (nested.size() < 4'000'000)
            nested += QByteArray(500, '[') + QByteArray(500, ']') + ',';
        const QByteArray body = R"({"jsonrpc":"2.0","id":2,"method":"ping","params":{"pad":[)" + nested + "[]]}}";
        const quint16 port = startServer();
        Client large(port);
        large.socket.write(request(body));
        QTRY_VERIFY(large.socket.bytesToWrite() == 0);
        // Once the server has the whole body, a ping goes.
        QTRY_VERIFY(m_server->openConnections() == 1 && !large.closed());
        QTest::qWait(50);

        QVERIFY(pingAnswered(port));
        QVERIFY(!large.closed());
        // The read itself takes half a minute and more under the sanitizers on a busy machine; only the answer
        // counts here, so the wait goes as far as the test's own time limit allows.
        QTRY_VERIFY_WITH_TIMEOUT(large.closed(), 240'000);
        QVERIFY2(large.received.startsWith("HTTP/1.1 200 OK\r\n"), large.received.left(100).constData());
    }

    // A peer that stops before a whole request closes without an answer and frees its place.
    void peerClosesEarly()
    {
        Client client(startServer());
        client.socket.write(request(kPing).first(30));
        QTRY_COMPARE(m_server->openConnections(), 1);
        client.socket.disconnectFromHost();
        QTRY_COMPARE(m_server->openConnections(), 0);
        QVERIFY(client.received.isEmpty());
    }

    // A connection that sends no whole request within 30 seconds is closed, on its own clock: trickling its
    // head a piece at a time does not buy it more.
    void idleConnectionClosed()
    {
        Client client(startServer());
        client.socket.write("POST /mcp HTTP/1.1\r\n");
        QTRY_COMPARE(m_server->openConnections(), 1);
        for (const char* more : {"X-A: 1\r\n", "X-B: 2\r\n"}) {
            m_scheduler->advance(std::chrono::seconds(10));
            client.socket.write(more);
            QTRY_VERIFY(client.socket.bytesToWrite() == 0);
        }
        m_scheduler->advance(std::chrono::seconds(9));
        QCoreApplication::processEvents();
        QVERIFY(!client.closed());
        m_scheduler->advance(std::chrono::seconds(1));
        QCOMPARE(m_server->openConnections(), 0);
        QTRY_VERIFY(client.closed());
        QVERIFY(client.received.isEmpty());
        QCOMPARE(m_scheduler->pending(), 0);
    }

    // A head that grows past 64 KiB without its blank line is refused at once, without an answer, instead of
    // holding its place until the peer gives up.
    void headTooLarge()
    {
        Client client(startServer());
        client.socket.write("POST /mcp HTTP/1.1\r\nX-Pad: " + QByteArray(HTTPRequestReader::kMaxHeadBytes, 'a'));
        QTRY_VERIFY(client.closed());
        QVERIFY(client.received.isEmpty());
        QTRY_COMPARE(m_server->openConnections(), 0);
    }

    // Idle connections never hold an agent back: a socket that never sends is not even taken, and of those that
    // send part of a head and stop, one arriving over the cap closes the one silent longest. No timer runs here
    // (the scheduler never advances), so an agent behind 200 of each is answered without waiting for any of them
    // to time out.
    void idleSocketsNeverDelayAnAgent()
    {
        const quint16 port = startServer();
        std::vector<std::unique_ptr<Client>> idle;
        for (int i = 0; i < 400; ++i) {
            idle.push_back(std::make_unique<Client>(port));
            if (i % 2)
                idle.back()->socket.write("P");
        }
        QTRY_VERIFY(std::all_of(idle.begin(), idle.end(), [](const auto& client) {
            return client->socket.state() == QAbstractSocket::ConnectedState || client->closed();
        }));
        QTRY_COMPARE(m_server->openConnections(), MCPServer::kMaxConnections);

        QVERIFY(pingAnswered(port));
        QCOMPARE(m_scheduler->pending(), m_server->openConnections());
        // The silent ones were never taken, so none was closed to make room.
        for (int i = 0; i < 400; i += 2)
            QVERIFY2(!idle[size_t(i)]->closed(), qPrintable(QString::number(i)));
    }

    // Over the cap, the connection heard from longest ago goes first: one that keeps sending part of its
    // request outlives an older silent one, the newcomer is kept, and nothing closes below the cap.
    void quietestConnectionEvicted()
    {
        const quint16 port = startServer();
        std::vector<std::unique_ptr<Client>> idle;
        for (int i = 0; i < MCPServer::kMaxConnections; ++i) {
            idle.push_back(std::make_unique<Client>(port));
            idle.back()->socket.write("P");
            QTRY_COMPARE(m_server->openConnections(), i + 1);
        }
        idle.front()->socket.write("OST /mcp HTTP/1.1\r\n");
        QTRY_VERIFY(idle.front()->socket.bytesToWrite() == 0);
        QTest::qWait(20);
        QCOMPARE(m_server->openConnections(), MCPServer::kMaxConnections);
        QVERIFY(std::none_of(idle.begin(), idle.end(), [](const auto& client) { return client->closed(); }));

        Client newcomer(port);
        newcomer.socket.write("P");
        QTRY_VERIFY(idle[1]->closed());
        QCOMPARE(m_server->openConnections(), MCPServer::kMaxConnections);
        QVERIFY(!idle.front()->closed());
        QVERIFY(!idle[2]->closed());
        newcomer.socket.write(request(kPing).sliced(1));
        QTRY_VERIFY(newcomer.closed());
        QVERIFY(newcomer.received.startsWith("HTTP/1.1 200 OK\r\n"));
    }

    // A local process that holds 2,000 silent sockets open and 200 that send their head a byte a second, and
    // re-opens every one the server closes, never has an agent's request dropped: a ping on a fresh connection is
    // answered every time, and promptly, while thousands of its connections are closed and opened again around it.
    void agentAnsweredWhileSocketsChurn()
    {
        // Every socket is a file of this process: as many as the system lets it have, beside the server's own.
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        const int idle = int(std::clamp<qint64>(qint64(files.rlim_cur) - 500, 0, 2000));
        if (idle < 2000)
            qInfo("only %d silent sockets: the process may have %lu files", idle, ulong(files.rlim_cur));
        const quint16 port = startServer();
        Churn churn(port, idle, 200);
        QVERIFY(runUntil([&] { return churn.reopened() > 2000; }, 60'000));
        const long before = churn.reopened();
        Pinger pinger(port, 40);
        QVERIFY(runUntil([&] { return pinger.done(); }, 120'000));
        const long during = churn.reopened() - before;
        qInfo("%s, while %ld connections were closed and opened again", qPrintable(pinger.summary()), during);
        QVERIFY2(during > 1000, qPrintable(QString::number(during)));
        QVERIFY2(std::all_of(pinger.latencies().begin(), pinger.latencies().end(), [](qint64 ms) { return ms >= 0; }),
                 qPrintable(pinger.summary()));
        QVERIFY2(pinger.median() <= kPromptPingMs, qPrintable(pinger.summary()));
        QVERIFY2(
            std::all_of(pinger.latencies().begin(), pinger.latencies().end(), [](qint64 ms) { return ms <= 2000; }),
            qPrintable(pinger.summary()));
    }

    // Two clients pouring 100 MB bodies get 413 once the cap is passed, and the server reads no more of them:
    // the rest never crosses the event loop, so pings are answered meanwhile as if nothing were sent.
    void oversizedUploadsNeverHoldAPing()
    {
        const quint16 port = startServer();
        constexpr qsizetype kSize = 100 * 1024 * 1024;
        Upload first(port, kSize);
        Upload second(port, kSize);
        Pinger pinger(port, 40);
        QVERIFY(runUntil([&] { return pinger.done(); }, 120'000));
        qInfo("%s, while %lld and %lld bytes of the uploads were taken", qPrintable(pinger.summary()),
              qlonglong(first.sent()), qlonglong(second.sent()));
        for (const Upload* upload : {&first, &second}) {
            QVERIFY2(upload->answer().startsWith("HTTP/1.1 413 Payload Too Large\r\n"),
                     upload->answer().left(100).constData());
            // The cap, one read and what the system buffers for the two ends; never the whole body.
            QVERIFY2(upload->sent() < kSize / 2, qPrintable(QString::number(upload->sent())));
        }
        QVERIFY2(std::all_of(pinger.latencies().begin(), pinger.latencies().end(), [](qint64 ms) { return ms >= 0; }),
                 qPrintable(pinger.summary()));
        QVERIFY2(pinger.median() <= kPromptPingMs, qPrintable(pinger.summary()));
    }

    // Stopping lets a connection that is already open finish its request.
    void stopLetsOpenConnectionFinish()
    {
        Client client(startServer());
        const QByteArray bytes = request(kPing);
        client.socket.write(bytes.first(10));
        QTRY_COMPARE(m_server->openConnections(), 1);
        m_server->stop();
        client.socket.write(bytes.sliced(10));
        QTRY_VERIFY(client.closed());
        QVERIFY(client.received.startsWith("HTTP/1.1 200 OK\r\n"));
    }

    // Attaching the library starts the server only when agents are switched on; tool calls work while the
    // library lives and are refused once it has gone.
    void attach()
    {
        TestDir dir;
        auto store = std::make_unique<LinkStore>(LinkStore::Services{*m_defaults, m_clock, *m_scheduler, dir.path()});
        store->start();
        m_server->attach(store.get());
        QVERIFY(!m_server->isRunning());

        auto call = [this] {
            HTTPRequest request{"POST",
                                "/mcp",
                                {{"authorization", "Bearer " + kKey}},
                                R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"nope"}})"};
            return QJsonDocument::fromJson(*m_server->dispatcher().respond(request).body).object();
        };
        QCOMPARE(call().value("result").toObject().value("isError"), QJsonValue(true));
        store.reset();
        QCOMPARE(call().value("error").toObject().value("message"), QJsonValue("Brambin isn't ready yet"));

        m_defaults->setValue("mcpEnabled", "YES");
        store = std::make_unique<LinkStore>(LinkStore::Services{*m_defaults, m_clock, *m_scheduler, dir.path()});
        store->start();
        m_server->attach(store.get());
        QVERIFY(m_server->isRunning());
    }

    // Switched on while the library is still being read, the server takes agents at once; their first request
    // waits for the store to be attached, once, and is answered from the library as read: a save lands once,
    // beside the links read.
    void requestBeforeTheStoreWaitsForIt_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qsizetype>("links");
        QTest::newRow("search_links") << QByteArray(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":)"
                                                    R"({"name":"search_links","arguments":{"query":"Link"}}})")
                                      << QByteArray("Link 1") << qsizetype(2);
        QTest::newRow("save_link") << QByteArray(
                                          R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":)"
                                          "{\"name\":\"save_link\",\"arguments\":{\"url\":\"https://new.example/\"}}}")
                                   << QByteArray("new.example") << qsizetype(3);
    }
    void requestBeforeTheStoreWaitsForIt()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(qsizetype, links);
        TestDir dir;
        {
            LinkStore earlier({*m_defaults, m_clock, *m_scheduler, dir.path()});
            earlier.change([](LibraryEdit& edit) {
                for (int i = 0; i < 2; ++i) {
                    edit.prepend(SavedLink::make(QStringLiteral("https://%1.example/").arg(i),
                                                 QStringLiteral("Link %1").arg(i), "Reading",
                                                 QDateTime::fromSecsSinceEpoch(1'767'225'600 + i, Qt::UTC)));
                }
            });
        }
        m_defaults->setValue("mcpEnabled", "YES");
        std::unique_ptr<LinkStore> store;
        int waits = 0;
        m_server->listenBefore([&] {
            ++waits;
            if (store)
                return;
            store = std::make_unique<LinkStore>(LinkStore::Services{*m_defaults, m_clock, *m_scheduler, dir.path()});
            store->start();
            m_server->attach(store.get());
        });
        QVERIFY(m_server->isRunning());
        QVERIFY(!store);

        // The second request finds the store there.
        for (const QByteArray& asked : {body, kPing}) {
            Client agent(m_server->serverPort());
            agent.socket.write(request(asked));
            QTRY_VERIFY(agent.closed());
            QVERIFY2(agent.received.startsWith("HTTP/1.1 200 OK\r\n"), agent.received.constData());
            QVERIFY2(asked == kPing || agent.received.contains(answer), agent.received.constData());
            QCOMPARE(waits, 1);
        }
        QCOMPARE(store->links().size(), links);
        m_server.reset();
    }

    // A peer that closes its sending side right after a whole request still gets its answer: the end of its
    // bytes is not the end of the connection. Tools answered here, on a worker and after a write alike.
    void halfClosedPeerAnswered_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("ping") << kPing << QByteArray("\"result\":{}");
        QTest::newRow("search_links") << QByteArray(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":)"
                                                    R"({"name":"search_links","arguments":{"query":"Link"}}})")
                                      << QByteArray("Link 1");
        QTest::newRow("save_link") << QByteArray(
                                          R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":)"
                                          "{\"name\":\"save_link\",\"arguments\":{\"url\":\"https://new.example/\"}}}")
                                   << QByteArray("new.example");
    }
    void halfClosedPeerAnswered()
    {
        QFETCH(QByteArray, body);
        TestDir dir;
        // Written in the background as the application does, and enough links that an answer takes a while:
        // the peer's end of stream is there long before it.
        LinkStore store({*m_defaults, m_clock, *m_scheduler, dir.path(), nullptr, true});
        store.start();
        store.change([](LibraryEdit& edit) {
            for (int i = 0; i < 20'000; ++i) {
                edit.prepend(SavedLink::make(QStringLiteral("https://%1.example/").arg(i),
                                             QStringLiteral("Link %1").arg(i), "Reading",
                                             QDateTime::fromSecsSinceEpoch(1'767'225'600 + i, Qt::UTC)));
            }
        });
        m_server->attach(&store);
        const quint16 port = startServer();
        for (int round = 0; round < 5; ++round) {
            RawClient agent(port);
            QVERIFY(agent.connected);
            QVERIFY(agent.send(request(body)));
            agent.finishSending();
            QVERIFY2(agent.readToEnd(), qPrintable(QString::number(round)));
            QVERIFY2(agent.received.startsWith("HTTP/1.1 200 OK\r\n"), agent.received.constData());
            QFETCH(QByteArray, answer);
            QVERIFY2(agent.received.contains(answer), agent.received.constData());
        }
        QTRY_COMPARE(m_server->openConnections(), 0);
    }

    // A client that asks "Expect: 100-continue" hears "100 Continue" before it sends its body (curl waits a
    // second for it otherwise), then the answer.
    void expectContinue()
    {
        Client client(startServer());
        const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kKey.toLatin1() +
                                "\r\nExpect: 100-continue\r\nContent-Length: " + QByteArray::number(kPing.size()) +
                                "\r\n\r\n";
        client.socket.write(head);
        // The body waits for it, so a server that waits for the body first never answers, however long this is.
        QTRY_COMPARE_WITH_TIMEOUT(client.received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"), waitLimit(5000));
        client.socket.write(kPing);
        QTRY_VERIFY(client.closed());
        QVERIFY2(client.received.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"),
                 client.received.constData());
        QCOMPARE(client.received.count("100 Continue"), 1);
    }

    // How a request is framed and addressed over the wire: chunked bodies are read; a head that readers of
    // HTTP could take two ways is refused with 400 whichever line comes first; a 401 says how to authenticate.
    void framingOnTheWire_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("statusLine");
        const QByteArray head = "POST /mcp HTTP/1.1\r\nAuthorization: Bearer " + kKey.toLatin1() + "\r\n";
        const QByteArray length = "Content-Length: " + QByteArray::number(kPing.size()) + "\r\n";
        QTest::newRow("chunked") << head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(kPing.size(), 16) +
                                        "\r\n" + kPing + "\r\n0\r\n\r\n"
                                 << QByteArray("HTTP/1.1 200 OK\r\n");
        QTest::newRow("chunked and content-length") << head + length + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
                                                    << QByteArray("HTTP/1.1 400 Bad Request\r\n");
        QTest::newRow("two hosts, evil first")
            << head + length + "Host: evil.example\r\nHost: 127.0.0.1\r\n\r\n" + kPing
            << QByteArray("HTTP/1.1 400 Bad Request\r\n");
        QTest::newRow("two origins, evil first")
            << head + length + "Origin: http://evil.example\r\nOrigin: http://localhost\r\n\r\n" + kPing
            << QByteArray("HTTP/1.1 400 Bad Request\r\n");
        QTest::newRow("malformed chunks") << head + "Transfer-Encoding: chunked\r\n\r\nnope\r\n"
                                          << QByteArray("HTTP/1.1 400 Bad Request\r\n");
        QTest::newRow("space before the colon")
            << head + "Transfer-Encoding : chunked\r\n\r\n" + QByteArray::number(kPing.size(), 16) + "\r\n" + kPing +
                   "\r\n0\r\n\r\n"
            << QByteArray("HTTP/1.1 400 Bad Request\r\n");
        QTest::newRow("no HTTP version") << QByteArray("POST /mcp\r\nAuthorization: Bearer ") + kKey.toLatin1() +
                                                "\r\n" + length + "\r\n" + kPing
                                         << QByteArray("HTTP/1.1 400 Bad Request\r\n");
        QTest::newRow("wrong key") << QByteArray("POST /mcp HTTP/1.1\r\nAuthorization: Bearer x\r\n") + length +
                                          "\r\n" + kPing
                                   << QByteArray("HTTP/1.1 401 Unauthorized\r\n");
    }
    void framingOnTheWire()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, statusLine);
        Client client(startServer());
        client.socket.write(bytes);
        QTRY_VERIFY(client.closed());
        QVERIFY2(client.received.startsWith(statusLine), client.received.constData());
        if (statusLine.contains("200"))
            QVERIFY(client.received.endsWith(R"({"id":1,"jsonrpc":"2.0","result":{}})"));
        if (statusLine.contains("401"))
            QVERIFY(client.received.contains("\r\nWWW-Authenticate: Bearer\r\n"));
    }

    // "initialize" over the wire carries the session id header, and the dispatcher's refusals reach the peer.
    void headersOnTheWire()
    {
        const quint16 port = startServer();
        Client init(port);
        init.socket.write(
            request(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"codex"}}})"));
        QTRY_VERIFY(init.closed());
        QVERIFY2(init.received.contains("\r\nMcp-Session-Id: 436f646578."), init.received.constData());
        QVERIFY(m_server->clients().contains("Codex"));

        Client get(port);
        get.socket.write("GET /mcp HTTP/1.1\r\nAuthorization: Bearer " + kKey.toLatin1() + "\r\n\r\n");
        QTRY_VERIFY(get.closed());
        QCOMPARE(get.received, QByteArray("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n"
                                          "Connection: close\r\nAllow: POST\r\n\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestMCPServer)
#include "TestMCPServer.moc"
