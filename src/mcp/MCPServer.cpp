#include "mcp/MCPServer.h"

#include "base/Defaults.h"
#include "base/Prefs.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
const QString kEnabledKey = QStringLiteral("mcpEnabled");
}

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
        socket->abort();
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
    if (Prefs::mcpEnabled(m_defaults))
        start();
}

void MCPServer::start()
{
    if (m_listener)
        return;
    auto* listener = new QTcpServer(this);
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
    connect(listener, &QTcpServer::newConnection, this, &MCPServer::acceptPending);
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

void MCPServer::acceptPending()
{
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        // Owned by the server, not the listener, so that stopping lets open requests finish.
        socket->setParent(this);
        socket->setReadBufferSize(kReadChunk);
        Connection& connection = m_connections[socket];
        connection.lastHeard = m_nextOrder++;
        QPointer<QTcpSocket> guard(socket);
        connection.idleTask = m_scheduler.after(kIdleTimeout, [this, guard] {
            if (guard)
                drop(guard);
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            // A connection that has answered closes by itself once the response is out.
            const auto found = m_connections.find(socket);
            if (found != m_connections.end() && !found->second.answered)
                drop(socket);
        });
        read(socket);
        evictIdle(socket);
    }
}

void MCPServer::evictIdle(QTcpSocket* newcomer)
{
    while (openConnections() > kMaxConnections) {
        QTcpSocket* quietest = nullptr;
        quint64 quietestHeard = 0;
        for (const auto& [socket, connection] : m_connections) {
            if (socket != newcomer && !connection.answered && (!quietest || connection.lastHeard < quietestHeard)) {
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

void MCPServer::read(QTcpSocket* socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection& connection = found->second;
    if (socket->bytesAvailable() > 0)
        connection.lastHeard = m_nextOrder++;
    while (!connection.answered && socket->bytesAvailable() > 0) {
        switch (connection.reader.feed(socket->read(kReadChunk))) {
        case HTTPRequestReader::State::Reading:
            // A client that sends "Expect: 100-continue" (curl does for bodies over 1 KB) waits for this
            // before its body, or for a second when it does not come.
            if (connection.reader.awaitsContinue() && !connection.continued) {
                connection.continued = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                socket->flush();
            }
            break;
        case HTTPRequestReader::State::Complete: {
            // No more is read from a connection whose request is being answered.
            connection.answered = true;
            const QPointer<MCPServer> self(this);
            const QPointer<QTcpSocket> to(socket);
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
}

void MCPServer::send(QTcpSocket* socket, const HTTPResponse& response)
{
    Connection& connection = m_connections[socket];
    connection.answered = true;
    connection.reader = HTTPRequestReader();
    socket->write(response.bytes());
    // Hands the answer to the system now, not on the next turn of the event loop: work a tool queued for
    // after its answer (filing a saved link) must not hold the answer back.
    socket->flush();
    // Closes once everything written has gone out; `disconnected` then drops the connection.
    socket->disconnectFromHost();
}

void MCPServer::drop(QTcpSocket* socket)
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
