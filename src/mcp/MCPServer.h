#pragma once

#include "base/Scheduler.h"
#include "mcp/HTTPRequestReader.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPTools.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

class LoopbackConnection;
class QTcpServer;

// The loopback endpoint through which AI agents on this machine use the library: a TCP listener on
// 127.0.0.1 that reads exactly one HTTP request per connection, lets the dispatcher answer it, writes the
// one response and closes the connection. Off unless "mcpEnabled" is true.
class MCPServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 52770;
    // An agent seen less than this long ago counts as connected on the settings page.
    static constexpr int kActiveWindowSeconds = 1800;
    // Every connection is closed this long after it was taken, on its own clock: one that has not sent a
    // whole request by then (however slowly it trickles), or whose peer neither reads nor closes after the
    // answer.
    static constexpr std::chrono::seconds kIdleTimeout{30};
    // Every connection is taken at once; when one arrives with this many open, one without a request is
    // closed: a connection already answered first, else the one silent longest. What it has sent is read
    // before it is chosen, so a request that has arrived is never the one dropped, and idle peers never hold
    // an agent back.
    static constexpr int kMaxConnections = 64;
    // Room in the kernel for thousands of connections waiting to be taken (the system may allow fewer), so that
    // a process holding many sockets open cannot fill the queue and make an agent's connect wait for a retry.
    static constexpr int kListenBacklog = 4096;
    // Bytes handed to the request reader at a time.
    static constexpr qint64 kReadChunk = 1'048'576;

    // `port` is the agents' fixed port; tests pass 0 for a free one (see serverPort()).
    MCPServer(Defaults& defaults, const Clock& clock, Scheduler& scheduler, quint16 port = kPort,
              QObject* parent = nullptr);
    ~MCPServer() override;

    // "http://127.0.0.1:52770/mcp", shown in the settings and put into agents' set-up snippets.
    static QString endpoint();

    // Keeps the store weakly for the tools, and starts when "mcpEnabled" reads true.
    void attach(LinkStore* store);
    // Starts when "mcpEnabled" reads true while the store is still being made: a request that comes before it is
    // attached calls `awaitStore`, which attaches it, and is answered then.
    void listenBefore(std::function<void()> awaitStore);

    // Opens the listener unless one is open; a failure is reported only through problem().
    void start();
    // Closes the listener; connections already open finish their request. problem() is kept.
    void stop();
    // Stores the switch in "mcpEnabled", then starts or stops.
    void setEnabled(bool enabled);

    bool isRunning() const { return m_running; }
    std::optional<QString> problem() const { return m_problem; }
    // The port actually listened on; 0 while stopped.
    quint16 serverPort() const;
    int openConnections() const { return int(m_connections.size()); }

    QString token() const { return m_dispatcher.token(); }
    void regenerateToken() { m_dispatcher.regenerateToken(); }
    QMap<QString, QDateTime> clients() const { return m_dispatcher.clients(); }
    void forget(const QString& name) { m_dispatcher.forget(name); }
    MCPDispatcher& dispatcher() { return m_dispatcher; }

signals:
    void runningChanged(bool running);
    void problemChanged();
    void tokenChanged();
    void clientsChanged();

private:
    struct Connection
    {
        HTTPRequestReader reader;
        quint64 lastHeard = 0; // smaller: silent for longer
        Scheduler::Id idleTask = 0;
        bool answered = false;
        bool sent = false;      // the answer is written; only the peer's close is awaited
        bool continued = false; // "100 Continue" is written
    };

    void setRunning(bool running);
    void setProblem(std::optional<QString> problem);
    void accept(qintptr descriptor);
    void read(LoopbackConnection* socket);
    void send(LoopbackConnection* socket, const HTTPResponse& response);
    void drop(LoopbackConnection* socket);
    // Reads what the connection holds now, as if its bytes had just been announced.
    void pull(LoopbackConnection* socket);
    // While more than kMaxConnections are open, closes connections without a request being answered (see
    // kMaxConnections); the newcomer is kept.
    void evictIdle(LoopbackConnection* newcomer);

    Defaults& m_defaults;
    Scheduler& m_scheduler;
    quint16 m_port;
    MCPTools m_tools;
    MCPDispatcher m_dispatcher;
    QTcpServer* m_listener = nullptr;
    bool m_attached = false;
    std::function<void()> m_awaitStore;
    bool m_running = false;
    std::optional<QString> m_problem;
    std::map<LoopbackConnection*, Connection> m_connections;
    quint64 m_nextOrder = 0;
};
