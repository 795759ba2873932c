#include "mcp/MCPServer.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "mcp/LoopbackConnection.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <tuple>
#include <vector>

namespace {

const QString kEnabledKey = QStringLiteral("mcpEnabled");

// Hands each accepted socket over as it is, before QTcpSocket would wrap it, at most a burst of them per turn of
// the event loop: QTcpServer takes connections until none waits, which is never while a process re-opens each
// one as soon as it is closed, and the thread would do nothing else.
class Listener : public QTcpServer
{
public:
    static constexpr int kBurst = 64;

    Listener(std::function<void(qintptr)> accepted, QObject* parent)
        : QTcpServer(parent), m_accepted(std::move(accepted))
    {}

    // `quiet` is how long the system holds a connection that has sent nothing before it hands it over.
    bool open(quint16 port, std::chrono::seconds quiet)
    {
        if (!listen(QHostAddress::LocalHost, port))
            return false;
        // A connection becomes ours only once its first bytes are there (what Apache and nginx ask of the
        // system too): sockets a process opens and never uses stay in the system and are dropped there, so
        // they neither take the places nor stand in the queue before an agent.
        const int seconds = int(quiet.count());
        ::setsockopt(int(socketDescriptor()), IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
        pauseAccepting();
        m_waiting = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
        connect(m_waiting, &QSocketNotifier::activated, this, &Listener::takeWaiting);
        return true;
    }
    void shut()
    {
        delete m_waiting;
        m_waiting = nullptr;
        close();
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_accepted(descriptor); }

private:
    void takeWaiting()
    {
        for (int taken = 0; taken < kBurst && m_waiting;) {
            const int descriptor = ::accept4(int(socketDescriptor()), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (descriptor >= 0) {
                ++taken;
                m_accepted(descriptor);
                continue;
            }
            // A connection that went before it was taken is skipped; anything else waits for the next turn.
            if (errno != EINTR && errno != ECONNABORTED && errno != EPROTO)
                return;
        }
    }

    std::function<void(qintptr)> m_accepted;
    QSocketNotifier* m_waiting = nullptr;
};

} // namespace

MCPServer::MCPServer(Defaults& defaults, const Clock& clock, Scheduler& scheduler, quint16 port, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_scheduler(scheduler), m_port(port), m_tools(defaults),
      m_dispatcher(defaults, clock, m_tools)
{
    connect(&m_dispatcher, &MCPDispatcher::tokenChanged, this, &MCPServer::tokenChanged);
    connect(&m_dispatcher, &MCPDispatcher::clientsChanged, this, &MCPServer::clientsChanged);
}

MCPServer::~MCPServer()
{
    for (auto& [socket, connection] : m_connections) {
        m_scheduler.cancel(connection.idleTask);
        socket->disconnect(this);
        delete socket;
    }
}

QString MCPServer::endpoint()
{
    return QStringLiteral("http://127.0.0.1:%1/mcp").arg(kPort);
}

quint16 MCPServer::serverPort() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

void MCPServer::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged(running);
}

void MCPServer::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}

void MCPServer::attach(LinkStore* store)
{
    m_tools.setStore(store);
    m_attached = store != nullptr;
    if (Prefs::mcpEnabled(m_defaults))
        start();
}

void MCPServer::listenBefore(std::function<void()> awaitStore)
{
    m_awaitStore = std::move(awaitStore);
    if (Prefs::mcpEnabled(m_defaults))
        start();
}

void MCPServer::start()
{
    if (m_listener)
        return;
    auto* listener = new Listener([this](qintptr descriptor) { accept(descriptor); }, this);
    // A burst of connections waits in the kernel until the listener takes it, not in a client's connect retries.
    listener->setListenBacklogSize(kListenBacklog);
    // Loopback only: nothing outside this machine can reach the endpoint. Qt allows address reuse on Unix.
    if (!listener->open(m_port, kIdleTimeout)) {
        setProblem(QStringLiteral("Couldn't start on port %1: %2").arg(m_port).arg(listener->errorString()));
        delete listener;
        setRunning(false);
        return;
    }
    m_listener = listener;
    setRunning(true);
    setProblem(std::nullopt);
}

void MCPServer::stop()
{
    if (m_listener) {
        static_cast<Listener*>(m_listener)->shut();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    setRunning(false);
}

void MCPServer::setEnabled(bool enabled)
{
    m_defaults.setValue(kEnabledKey, enabled);
    if (enabled)
        start();
    else
        stop();
}

void MCPServer::accept(qintptr descriptor)
{
    // Owned by the server, not the listener, so that stopping lets open requests finish.
    auto* socket = new LoopbackConnection(descriptor, this);
    Connection& connection = m_connections[socket];
    connection.lastHeard = m_nextOrder++;
    QPointer<LoopbackConnection> guard(socket);
    connection.idleTask = m_scheduler.after(kIdleTimeout, [this, guard] {
        if (guard)
            drop(guard);
    });
    connect(socket, &LoopbackConnection::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &LoopbackConnection::closed, this, [this, socket] { drop(socket); });
    // A connection taken from a long queue usually has its request already: read at once, it is answered
    // before later arrivals can crowd it out.
    pull(socket);
    if (m_connections.count(socket))
        evictIdle(socket);
    else
        evictIdle(nullptr);
}

void MCPServer::pull(LoopbackConnection* socket)
{
    if (socket->receive() && m_connections.count(socket))
        read(socket);
}

void MCPServer::evictIdle(LoopbackConnection* newcomer)
{
    // An answer that is out only waits for its peer to close; an answer still being written is never cut short.
    const auto evictable = [this, newcomer](LoopbackConnection* socket) {
        const auto found = m_connections.find(socket);
        return socket != newcomer && found != m_connections.end() &&
               (!found->second.answered || (found->second.sent && socket->flushed()));
    };
    while (openConnections() > kMaxConnections) {
        // Answered connections first, then the quietest.
        std::vector<std::tuple<bool, quint64, LoopbackConnection*>> candidates;
        for (const auto& [socket, connection] : m_connections) {
            if (evictable(socket))
                candidates.emplace_back(!connection.answered, connection.lastHeard, socket);
        }
        if (candidates.empty())
            return;
        std::sort(candidates.begin(), candidates.end());
        LoopbackConnection* victim = nullptr;
        bool freed = false;
        for (const auto& [unanswered, heard, socket] : candidates) {
            if (!unanswered) {
                victim = socket;
                break;
            }
            // Its bytes may have arrived while the queue was being taken: read them first. One that now has a
            // whole request is being answered, one that sent anything is no longer the quietest, and one whose
            // peer went has freed its place.
            const int before = openConnections();
            pull(socket);
            if (openConnections() < before) {
                freed = true;
                break;
            }
            if (evictable(socket) && m_connections.at(socket).lastHeard == heard) {
                victim = socket;
                break;
            }
        }
        if (freed)
            continue;
        // Every one was heard from just now: the one heard from first still goes.
        for (auto candidate = candidates.begin(); !victim && candidate != candidates.end(); ++candidate) {
            if (evictable(std::get<2>(*candidate)))
                victim = std::get<2>(*candidate);
        }
        if (!victim)
            return;
        drop(victim);
    }
}

void MCPServer::read(LoopbackConnection* socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection& connection = found->second;
    const QByteArray bytes = socket->takeReceived();
    if (connection.answered)
        return;
    if (!bytes.isEmpty())
        connection.lastHeard = m_nextOrder++;
    for (qsizetype at = 0; at < bytes.size(); at += kReadChunk) {
        switch (connection.reader.feed(QByteArrayView(bytes).sliced(at, std::min(kReadChunk, bytes.size() - at)))) {
        case HTTPRequestReader::State::Reading:
            // A client that sends "Expect: 100-continue" (curl does for bodies over 1 KB) waits for this
            // before its body, or for a second when it does not come.
            if (connection.reader.awaitsContinue() && !connection.continued) {
                connection.continued = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            break;
        case HTTPRequestReader::State::Complete: {
            if (!m_attached && m_awaitStore) {
                m_awaitStore();
                if (!m_connections.count(socket))
                    return;
            }
            // No more is read from a connection whose request is being answered; a peer that has finished
            // sending still waits for the answer.
            connection.answered = true;
            const QPointer<MCPServer> self(this);
            const QPointer<LoopbackConnection> to(socket);
            m_dispatcher.answer(*connection.reader.request(), [self, to](const HTTPResponse& response) {
                if (self && to && self->m_connections.count(to.data()))
                    self->send(to, response);
            });
            return;
        }
        case HTTPRequestReader::State::TooLarge:
            send(socket, {413, {}, {}});
            return;
        case HTTPRequestReader::State::Refused:
            send(socket, {400, {}, {}});
            return;
        case HTTPRequestReader::State::HeadTooLarge:
            drop(socket);
            return;
        }
    }
    // The peer is done sending and no whole request came.
    if (socket->peerFinished())
        drop(socket);
}

void MCPServer::send(LoopbackConnection* socket, const HTTPResponse& response)
{
    Connection& connection = m_connections[socket];
    connection.answered = true;
    connection.sent = true;
    connection.reader = HTTPRequestReader();
    socket->write(response.bytes());
    // Closes once everything written has gone out and the peer has closed; `closed` then drops the connection.
    socket->finish();
}

void MCPServer::drop(LoopbackConnection* socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    m_scheduler.cancel(found->second.idleTask);
    m_connections.erase(found);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
