#pragma once

#include "mcp/HTTPRequest.h"
#include "mcp/HTTPResponse.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <optional>

class Clock;
class Defaults;
class MCPToolbox;

// Decides the answer to every request the agent listener has read: the access checks in their order, the
// JSON-RPC methods "initialize", "ping", "tools/list" and "tools/call", the access key agents send as a
// bearer token, the session ids handed out at "initialize" and the list of recently seen agents. Knows
// nothing about sockets: it takes a parsed request and returns the response. answer() reads the body and
// runs the tools that only read away from the GUI thread, on workers of its own.
class MCPDispatcher : public QObject
{
    Q_OBJECT
public:
    // Reads the access key from "mcpToken" (making and storing one when it is missing, blank or holds a
    // character other than letters, digits, "-", "_", "." and "~") and the recent agents from "mcpClients".
    MCPDispatcher(Defaults& defaults, const Clock& clock, MCPToolbox& tools, QObject* parent = nullptr);
    // Waits for the work still running elsewhere; its answers are dropped.
    ~MCPDispatcher() override;

    // The one JSON-RPC message of a request body; `id` is missing for a notification.
    struct Message
    {
        std::optional<QJsonValue> id;
        QString method;
        QJsonObject params;
    };
    // Nothing when the body is not one JSON-RPC message. Reads nothing else, so any thread may call it.
    static std::optional<Message> readMessage(const QByteArray& body);

    static constexpr int kMaxClients = 20;
    static constexpr int kSeenThrottleSeconds = 60;
    static constexpr int kMaxNameCharacters = 40;
    // Bodies up to this size are read on the calling thread by answer(), larger ones on a worker.
    static constexpr qsizetype kBodyReadHere = 8 * 1024;

    // The answer with the session id for the "Mcp-Session-Id" header (only "initialize" hands one out).
    HTTPResponse respondWithSession(const HTTPRequest& request);
    // The same answer, handed to `send` later on this thread: the body is read and tools that only read run
    // elsewhere, and a tool's change must be on disk before it is answered (it becomes the tool's error
    // when it could not be written).
    void answer(const HTTPRequest& request, const std::function<void(const HTTPResponse&)>& send);
    // The same answer without the session id.
    HTTPResponse respond(const HTTPRequest& request);

    QString token() const { return m_token; }
    // Replaces the access key; agents holding the old one get 401 from their next request on.
    void regenerateToken();

    // Agent name to when it was last seen.
    QMap<QString, QDateTime> clients() const { return m_clients; }
    void forget(const QString& name);

    // The agent name an "initialize" gives in its optional "clientInfo" object (any other value: none).
    static QString clientName(const QJsonValue& clientInfo);
    // The name's UTF-8 bytes in lower-case hexadecimal, ".", and a new random UUID in lower case.
    static QString sessionID(const QString& name);
    // The agent name a session id carries, or nothing when it does not decode to an acceptable name.
    static std::optional<QString> nameFromSession(QStringView sessionId);
    // True for an Origin of a page served from this machine over http: host 127.0.0.1, localhost or [::1].
    static bool isLocalOrigin(QStringView origin);
    // True for a Host header (host and optional port) naming this machine: 127.0.0.1, localhost or [::1].
    static bool isLoopbackHost(QStringView authority);
    // 64 lower-case hexadecimal digits from the system's cryptographic random source.
    static QString makeToken();

signals:
    void tokenChanged();
    void clientsChanged();

private:
    // The answer decided before the body is read: wrong path, origin, host, access key or method.
    std::optional<HTTPResponse> refusal(const HTTPRequest& request) const;
    // An answer, and whether the tool it ran changed the library: such an answer waits for the change to be
    // on disk.
    struct Dispatched
    {
        HTTPResponse response;
        bool changedLibrary = false;
    };
    // The answer to a request that passed refusal(), for its message as read.
    Dispatched respondTo(const HTTPRequest& request, const std::optional<Message>& message);
    void answerMessage(const HTTPRequest& request, const std::optional<Message>& message,
                       const std::function<void(const HTTPResponse&)>& send);
    // Runs `work` on a worker and hands its result to `then` on this object's thread, unless this has gone.
    template <typename Work, typename Then> void elsewhere(Work work, Then then);
    Dispatched dispatch(const QJsonValue& id, const QString& method, const QJsonObject& params);
    QJsonObject initializeResult(const QJsonObject& params, QString* sessionId);
    QJsonObject toolCallResult(const QJsonObject& params, bool& changedLibrary);
    static QJsonObject toolResult(const QString& text, bool failed);
    // The tool's answer text, or its error as the text of a failed result.
    static QJsonObject runTool(const std::function<QString()>& tool);
    void seen(const QString& name);
    // The agent named by the request's session id header, if any.
    void seenSession(const HTTPRequest& request);
    void saveClients();

    Defaults& m_defaults;
    const Clock& m_clock;
    MCPToolbox& m_tools;
    QString m_token;
    QMap<QString, QDateTime> m_clients;
    QThreadPool m_workers;
};
