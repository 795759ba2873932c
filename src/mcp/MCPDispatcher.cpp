/*
 * Decides the answer to each agent request. refusal() checks the path, Origin, Host, bearer key
 * and method. readMessage() turns the body into a JSON-RPC message, and dispatch() builds the
 * result for initialize, ping, tools/list and tools/call. The dispatcher also keeps the access key
 * and a map of client names to last-seen times in Defaults. It learns names from "initialize" and
 * from the Mcp-Session-Id header, whose first part is the name in hex. respond() works
 * synchronously. answer() moves large body parsing and reading tool work onto m_workers, and holds
 * a library-changing answer until MCPToolbox::afterWrite reports.
 */
#include "mcp/MCPDispatcher.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Graphemes.h"
#include "base/Prefs.h"
#include "mcp/MCPToolbox.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <array>
#include <limits>

namespace {

// Keys in Defaults for the access key and for the map of client names to last-seen seconds.
const QString kTokenKey = QStringLiteral("mcpToken");
const QString kClientsKey = QStringLiteral("mcpClients");

// The protocol versions answered, the first being the default.
const std::array<QString, 3> kVersions = {QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"),
                                          QStringLiteral("2024-11-05")};

struct KnownAgent
{
    // A lower-case substring searched for; `name` is what clientName returns when it is found.
    const char* contained; // in the lower-cased name the agent gives
    const char* name;
};

// Matched in order, so "claude-code" is tried before "claude".
constexpr KnownAgent kKnownAgents[] = {
    {"claude-code", "Claude Code"}, {"claude", "Claude Desktop"},   {"cursor", "Cursor"}, {"codex", "Codex"},
    {"gemini", "Gemini CLI"},       {"antigravity", "Antigravity"},
};

const QString kWrongKey =
    QStringLiteral("Missing or wrong access key. Copy it from Brambin \u2192 Settings \u2192 AI & MCP.");

// The JSON-RPC error codes this endpoint sends.
enum RpcCode
{
    kParseError = -32700,
    kMethodNotFound = -32601,
    kInternalError = -32603
};

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// `id` is null when the message could not be read, so there is no id to echo.
QByteArray rpcError(const QJsonValue& id, int code, const QString& message)
{
    return compact({{"jsonrpc", "2.0"}, {"id", id}, {"error", QJsonObject{{"code", code}, {"message", message}}}});
}

// Same verdict as ==, but the time taken does not depend on where the texts first differ, so the access key
// cannot be guessed byte by byte from response times.
bool sameSecret(QByteArrayView given, QByteArrayView expected)
{
    // A size mismatch sets diff before the loop. The loop always runs over the expected length,
    // padding `given` with 0. For example, "Bearer a" against "Bearer ab" fails on size alone, yet
    // all nine bytes are still compared.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char g = i < given.size() ? given[i] : 0;
        diff |= unsigned(uchar(g) ^ uchar(expected[i]));
    }
    return diff == 0;
}

// Returns -1 for anything that is not a hex digit, which makes nameFromSession reject the id.
int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Characters an agent name may not hold: controls, line separators and the marks that reorder text around
// them, so a name cannot break a line or make the text after it read backwards.
bool isUnsafeInName(QChar c)
{
    const char16_t u = c.unicode();
    // Other_Control covers the C0 and C1 controls. The listed code points are the Arabic letter
    // mark, the left-to-right and right-to-left marks, embeddings and overrides, isolates, and the
    // line and paragraph separators.
    return c.category() == QChar::Other_Control || u == 0x061C || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029;
}

bool hasUnsafeCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), isUnsafeInName);
}

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // The fallback is used when the application version was never set.
    return version.isEmpty() ? QStringLiteral("1.1") : version;
}

// Letters, digits, "-", "_", "." and "~" only, and at least one of them.
bool usableToken(const QString& token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!alnum && u != u'-' && u != u'_' && u != u'.' && u != u'~')
            return false;
    }
    return true;
}

} // namespace

MCPDispatcher::MCPDispatcher(Defaults& defaults, const Clock& clock, MCPToolbox& tools, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_tools(tools)
{
    // A blank stored key would let any request with "Bearer " through; it is replaced like a missing one. So is
    // a key with a character that would break a header or the set-up texts the key is pasted into (quotes,
    // spaces, line feeds).
    const std::optional<QString> stored = m_defaults.stringValue(kTokenKey);
    // A stored key is kept only if usableToken accepts it. It is written back either way, so a
    // newly made key persists.
    m_token = stored && usableToken(*stored) ? *stored : makeToken();
    m_defaults.setValue(kTokenKey, m_token);

    const QVariant clients = m_defaults.value(kClientsKey);
    // Values must be numbers of seconds. Any other type clears the entries loaded so far and
    // stops, so a partly broken map loads as empty. A stored value that is not a map also leaves
    // m_clients empty.
    if (clients.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = clients.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const int type = it.value().typeId();
            if (type != QMetaType::LongLong && type != QMetaType::Int && type != QMetaType::Double) {
                m_clients.clear();
                break;
            }
            // Fractional seconds become milliseconds: 1.5 gives 1500 ms after the epoch, in UTC.
            m_clients.insert(it.key(), QDateTime::fromMSecsSinceEpoch(qint64(it.value().toDouble() * 1000), Qt::UTC));
        }
    }
}

MCPDispatcher::~MCPDispatcher()
{
    // Workers post back to this object, so none may still run once it is gone.
    m_workers.waitForDone();
}

QString MCPDispatcher::makeToken()
{
    // Eight 32-bit words from the system generator make 32 bytes. As hex that is 64 lower-case
    // characters, which usableToken accepts.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex();
}

void MCPDispatcher::regenerateToken()
{
    // Requests still using the old key get 401 from refusal() from now on.
    m_token = makeToken();
    m_defaults.setValue(kTokenKey, m_token);
    emit tokenChanged();
}

bool MCPDispatcher::isLocalOrigin(QStringView origin)
{
    // An Origin is "scheme://host[:port]" and nothing more; anything else is not a page of this machine.
    const QStringView scheme = u"http://";
    if (!origin.startsWith(scheme, Qt::CaseInsensitive))
        return false;
    return isLoopbackHost(origin.sliced(scheme.size()));
}

bool MCPDispatcher::isLoopbackHost(QStringView authority)
{
    QStringView host = authority;
    QStringView port;
    // A bracketed IPv6 host keeps its brackets: "[::1]:3000" gives host "[::1]" and port "3000".
    // Anything after "]" other than ":port" is refused.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return false;
        host = authority.first(close + 1);
        QStringView rest = authority.sliced(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return false;
            port = rest.sliced(1);
            if (port.isEmpty())
                return false;
        }
    } else if (const qsizetype colon = authority.indexOf(u':'); colon >= 0) {
        // Otherwise the first colon splits host and port. "localhost:" has an empty port and is
        // refused. An unbracketed "::1" leaves an empty host, which matches no name.
        host = authority.first(colon);
        port = authority.sliced(colon + 1);
        if (port.isEmpty())
            return false;
    }
    // A port is at most five digits and at most 65535, so "65536" is refused. An authority with no
    // port is accepted.
    if (port.size() > 5)
        return false;
    for (QChar c : port) {
        if (c < u'0' || c > u'9')
            return false;
    }
    if (!port.isEmpty() && port.toInt() > 65535)
        return false;
    return host.compare(u"127.0.0.1", Qt::CaseInsensitive) == 0 ||
           host.compare(u"localhost", Qt::CaseInsensitive) == 0 || host.compare(u"[::1]") == 0;
}

QString MCPDispatcher::clientName(const QJsonValue& clientInfo)
{
    const QJsonObject info = clientInfo.toObject();
    const QJsonValue title = info.value(QStringLiteral("title"));
    const QJsonValue name = info.value(QStringLiteral("name"));
    // The shown name prefers `title`, then `name`, then a generic fallback.
    const QString display = title.isString()  ? title.toString()
                            : name.isString() ? name.toString()
                                              : QStringLiteral("AI agent");
    // Only `name` is matched when it is a string, so a title cannot change which known agent is
    // found. Matching is by substring on the lower-cased text.
    const QString matching = (name.isString() ? name.toString() : display).toLower();
    for (const KnownAgent& agent : kKnownAgents) {
        if (matching.contains(QLatin1String(agent.contained)))
            return QString::fromLatin1(agent.name);
    }
    // The rule of a name read from a session id: no unsafe characters, at most kMaxNameCharacters.
    QString safe = display;
    // Unsafe characters are removed and the name is cut to kMaxNameCharacters graphemes, the same
    // limits nameFromSession checks when it reads the name back.
    safe.removeIf(isUnsafeInName);
    safe = Graphemes::left(safe, kMaxNameCharacters);
    return safe.isEmpty() ? QStringLiteral("AI agent") : safe;
}

QString MCPDispatcher::sessionID(const QString& name)
{
    // The UTF-8 name is written as hex, then a dot, then a random UUID. "Ab" gives "4162."
    // followed by the UUID. Hex holds no dot, so the name is the first piece.
    return QString::fromLatin1(name.toUtf8().toHex()) + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<QString> MCPDispatcher::nameFromSession(QStringView sessionId)
{
    const QList<QStringView> pieces = sessionId.split(u'.', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QStringView hex = pieces.front();
    // An odd length cannot be whole bytes. 160 hex characters cap the name at 80 UTF-8 bytes.
    if (hex.size() % 2 != 0 || hex.size() > 160)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
    }
    // The stateless decoder reports invalid UTF-8 through hasError instead of letting replacement
    // characters pass.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString name = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // The name is shown in the settings and stored: only a short, printable name is taken from a header.
    if (Graphemes::count(name) > kMaxNameCharacters || hasUnsafeCharacter(name))
        return std::nullopt;
    return name;
}

void MCPDispatcher::seen(const QString& name)
{
    const QDateTime now = m_clock.now();
    const auto known = m_clients.constFind(name);
    // A name seen within kSeenThrottleSeconds is not rewritten, which spares a store and a signal
    // on every request.
    if (known != m_clients.constEnd() && known->msecsTo(now) < kSeenThrottleSeconds * 1000)
        return;
    m_clients.insert(name, now);
    // One insert can pass kMaxClients by only one, so removing the entry with the earliest time
    // restores the limit.
    if (m_clients.size() > kMaxClients) {
        auto oldest = m_clients.begin();
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
            if (it.value() < oldest.value())
                oldest = it;
        }
        m_clients.erase(oldest);
    }
    saveClients();
    emit clientsChanged();
}

void MCPDispatcher::seenSession(const HTTPRequest& request)
{
    // Header names arrive lower-cased from the parser. A missing or unreadable session id records
    // nothing.
    const auto session = request.headers.constFind(QStringLiteral("mcp-session-id"));
    if (session != request.headers.constEnd()) {
        if (const auto name = nameFromSession(*session))
            seen(*name);
    }
}

void MCPDispatcher::forget(const QString& name)
{
    const bool known = m_clients.remove(name) > 0;
    // The map is saved even when the name was unknown; the signal comes only when something was
    // removed.
    saveClients();
    if (known)
        emit clientsChanged();
}

void MCPDispatcher::saveClients()
{
    QVariantMap stored;
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it)
        stored.insert(it.key(), double(it.value().toMSecsSinceEpoch()) / 1000.0);
    m_defaults.setValue(kClientsKey, stored);
}

HTTPResponse MCPDispatcher::respond(const HTTPRequest& request)
{
    HTTPResponse response = respondWithSession(request);
    // Drops the session id, so respond() never sends an Mcp-Session-Id header, even for
    // "initialize".
    response.sessionId.reset();
    return response;
}

HTTPResponse MCPDispatcher::respondWithSession(const HTTPRequest& request)
{
    if (auto refused = refusal(request))
        return *refused;
    return respondTo(request, readMessage(request.body)).response;
}

std::optional<HTTPResponse> MCPDispatcher::refusal(const HTTPRequest& request) const
{
    // The path is checked first, so a wrong path gets 404 even without the key.
    if (request.path != u"/mcp")
        return HTTPResponse{404, {}, {}};

    const auto origin = request.headers.constFind(QStringLiteral("origin"));
    // A missing Origin or Host passes; only one that is present and not loopback is refused.
    if (origin != request.headers.constEnd() && !isLocalOrigin(*origin))
        return HTTPResponse{403, {}, {}};
    // A page whose name was pointed at this machine (DNS rebinding) sends its own name as the Host.
    const auto host = request.headers.constFind(QStringLiteral("host"));
    if (host != request.headers.constEnd() && !isLoopbackHost(*host))
        return HTTPResponse{403, {}, {}};

    const QString authorization = request.headers.value(QStringLiteral("authorization"));
    // A missing header compares as empty against "Bearer " plus the key, which fails on size. The
    // key is checked before the method, so a GET without the key gets 401 and not 405.
    if (!sameSecret(authorization.toUtf8(), (QStringLiteral("Bearer ") + m_token).toUtf8()))
        return HTTPResponse{401, compact({{"error", kWrongKey}}), {}};

    if (request.method != u"POST")
        return HTTPResponse{405, {}, {}};
    return std::nullopt;
}

std::optional<MCPDispatcher::Message> MCPDispatcher::readMessage(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject message = document.object();
    const QJsonValue method = message.value(QStringLiteral("method"));
    // For a body that is not an object, document.object() is empty, so `method` is not a string
    // and the message is refused.
    if (error.error != QJsonParseError::NoError || !document.isObject() || !method.isString())
        return std::nullopt;
    Message read{{}, method.toString(), {}};
    // "id": null counts as an id and gets an answer. Only a missing id marks a notification,
    // answered 202.
    if (message.contains(QStringLiteral("id")))
        read.id = message.value(QStringLiteral("id"));
    // Only the methods that read their parameters keep them; the rest of the document goes with this thread.
    if (read.method == u"initialize" || read.method == u"tools/call")
        read.params = message.value(QStringLiteral("params")).toObject();
    return read;
}

MCPDispatcher::Dispatched MCPDispatcher::respondTo(const HTTPRequest& request, const std::optional<Message>& message)
{
    if (!message) {
        // Unreadable bodies get an HTTP 400 carrying a JSON-RPC parse error with a null id.
        return {{400,
                 rpcError(QJsonValue::Null, kParseError, QStringLiteral("Parse error: expected one JSON-RPC message")),
                 {}}};
    }

    // Sessions are noted only for readable messages, notifications included.
    seenSession(request);
    if (!message->id)
        return {{202, {}, {}}};
    return dispatch(*message->id, message->method, message->params);
}

MCPDispatcher::Dispatched MCPDispatcher::dispatch(const QJsonValue& id, const QString& method,
                                                  const QJsonObject& params)
{
    QJsonObject result;
    std::optional<QString> sessionId;
    bool changedLibrary = false;
    if (method == u"initialize") {
        QString session;
        // "initialize" is the only method that hands out a session id.
        result = initializeResult(params, &session);
        sessionId = session;
    } else if (method == u"ping") {
        result = QJsonObject();
    } else if (method == u"tools/list") {
        result = {{"tools", m_tools.catalogue()}};
    } else if (method == u"tools/call") {
        if (!m_tools.hasLibrary())
            return {{200, rpcError(id, kInternalError, QStringLiteral("Brambin isn't ready yet")), {}}};
        result = toolCallResult(params, changedLibrary);
    } else {
        // An unknown method is a JSON-RPC error inside an HTTP 200.
        return {{200, rpcError(id, kMethodNotFound, QStringLiteral("Method not found: ") + method), {}}};
    }

    const QByteArray body = compact({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
    // The writer cannot produce an empty object; an empty text means the result could not be written, and
    // the agent gets an error it can read rather than a 200 without a body.
    if (body.isEmpty())
        return {{200, rpcError(id, kInternalError, QStringLiteral("Internal error")), sessionId}, changedLibrary};
    return {{200, body, sessionId}, changedLibrary};
}

QJsonObject MCPDispatcher::initializeResult(const QJsonObject& params, QString* sessionId)
{
    const QJsonValue requested = params.value(QStringLiteral("protocolVersion"));
    // A requested version that is not a string or not in kVersions gets the first entry of
    // kVersions.
    const QString version =
        requested.isString() && std::find(kVersions.begin(), kVersions.end(), requested.toString()) != kVersions.end()
            ? requested.toString()
            : kVersions.front();

    const QJsonValue info = params.value(QStringLiteral("clientInfo"));
    // A clientInfo that is not an object is passed as null, so the name falls back to "AI agent".
    const QString name = clientName(info.isObject() ? info : QJsonValue());
    seen(name);
    *sessionId = sessionID(name);

    return {
        {"protocolVersion", version},
        {"capabilities", QJsonObject{{"tools", QJsonObject{{"listChanged", false}}}}},
        {"serverInfo", QJsonObject{{"name", "brambin"}, {"title", "Brambin"}, {"version", appVersion()}}},
        {"instructions",
         QStringLiteral("Brambin is the user's saved-links library on their computer. Search before saving to "
                        "avoid duplicates. Links saved without a folder are filed automatically by their site. "
                        "Archived links are deleted after %1 days.")
             .arg(Prefs::archiveDays(m_defaults))},
    };
}

QJsonObject MCPDispatcher::toolCallResult(const QJsonObject& params, bool& changedLibrary)
{
    const QJsonValue name = params.value(QStringLiteral("name"));
    const QJsonObject arguments = params.value(QStringLiteral("arguments")).toObject();
    // changedLibrary is set only when the call returns; a thrown error leaves it false.
    return runTool([&] {
        MCPToolbox::Answer answer = m_tools.call(name.isString() ? name.toString() : QString(), arguments);
        changedLibrary = answer.changed;
        return std::move(answer.text);
    });
}

QJsonObject MCPDispatcher::runTool(const std::function<QString()>& tool)
{
    QString text;
    bool failed = false;
    // AppError and std::exception become results flagged isError. Other exception types are not
    // caught here.
    try {
        text = tool();
    } catch (const AppError& error) {
        text = error.message();
        failed = true;
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
        failed = true;
    }
    return toolResult(text, failed);
}

QJsonObject MCPDispatcher::toolResult(const QString& text, bool failed)
{
    // One text content item, with isError added only on failure.
    QJsonObject result{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}};
    if (failed)
        result.insert(QStringLiteral("isError"), true);
    return result;
}

// `work` runs on a pool thread, inside the capture of the posted lambda. Its result is queued back
// to this object's thread, where `then` runs.
template <typename Work, typename Then> void MCPDispatcher::elsewhere(Work work, Then then)
{
    // The destructor waits for every worker, so this object outlives the call posted to it; a call still
    // queued when it goes is dropped with it.
    m_workers.start([this, work = std::move(work), then = std::move(then)]() mutable {
        QMetaObject::invokeMethod(
            this, [then = std::move(then), result = work()]() mutable { then(std::move(result)); },
            Qt::QueuedConnection);
    });
}

void MCPDispatcher::answer(const HTTPRequest& request, const std::function<void(const HTTPResponse&)>& send)
{
    if (auto refused = refusal(request)) {
        send(*refused);
        return;
    }
    // A large body takes long to read (nested arrays above all); agents and the window go on meanwhile. A
    // small one is read here at once: handing it over would take longer than reading it.
    if (request.body.size() <= kBodyReadHere) {
        answerMessage(request, readMessage(request.body), send);
        return;
    }
    // The body, request and send are copied into the lambdas, since the caller's objects may be
    // gone when they run.
    elsewhere([body = request.body] { return readMessage(body); },
              [this, request, send](std::optional<Message> message) { answerMessage(request, message, send); });
}

void MCPDispatcher::answerMessage(const HTTPRequest& request, const std::optional<Message>& message,
                                  const std::function<void(const HTTPResponse&)>& send)
{
    // When readingWork yields work for this call, it runs on the pool and its answer is sent from
    // this thread. Otherwise the message goes through respondTo here.
    if (message && message->id && message->method == u"tools/call" && m_tools.hasLibrary()) {
        const QJsonValue name = message->params.value(QStringLiteral("name"));
        if (auto work = m_tools.readingWork(name.isString() ? name.toString() : QString(),
                                            message->params.value(QStringLiteral("arguments")).toObject())) {
            seenSession(request);
            elsewhere(
                [work = std::move(work), id = *message->id]() -> HTTPResponse {
                    return {200, compact({{"jsonrpc", "2.0"}, {"id", id}, {"result", runTool(work)}}), {}};
                },
                [send](const HTTPResponse& response) { send(response); });
            return;
        }
    }

    // respondTo also covers notifications, unreadable bodies and every method other than reading
    // tool calls.
    const Dispatched dispatched = respondTo(request, message);
    if (!dispatched.changedLibrary) {
        send(dispatched.response);
        return;
    }
    // changedLibrary is set only through tools/call with an id, so message->id is engaged here. A
    // write failure replaces the result with an isError result and keeps the session id.
    m_tools.afterWrite(
        [send, response = dispatched.response, id = *message->id](const std::optional<QString>& failure) {
            if (!failure)
                send(response);
            else
                send({200, compact({{"jsonrpc", "2.0"}, {"id", id}, {"result", toolResult(*failure, true)}}),
                      response.sessionId});
        });
}
