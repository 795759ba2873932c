#include "mcp/MCPServer.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "mcp/LoopbackConnection.h"

#include <QPointer>
#include <QTcpServer>
#include <functional>

namespace {

const QString kEnabledKey = QStringLiteral("mcpEnabled");

// Hands each accepted socket over as it is, before QTcpSocket would wrap it.
class Listener : public QTcpServer
{
public:
    Listener(std::function<void(qintptr)> accepted, QObject* parent)
        : QTcpServer(parent), m_accepted(std::move(accepted))
    {}

protected:
    void incomingConnection(qintptr descriptor) override { m_accepted(descriptor); }

private:
    std::function<void(qintptr)> m_accepted;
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
    if (!listener->listen(QHostAddress::LocalHost, m_port)) {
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
        m_listener->close();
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
    evictIdle(socket);
}

void MCPServer::evictIdle(LoopbackConnection* newcomer)
{
    while (openConnections() > kMaxConnections) {
        LoopbackConnection* quietest = nullptr;
        quint64 quietestHeard = 0;
        for (const auto& [socket, connection] : m_connections) {
            const bool evictable = !connection.answered || connection.sent;
            if (socket != newcomer && evictable && (!quietest || connection.lastHeard < quietestHeard)) {
                quietest = socket;
                quietestHeard = connection.lastHeard;
            }
        }
        // Connections being answered are never cut short; they close by themselves soon.
        if (!quietest)
            return;
        drop(quietest);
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
