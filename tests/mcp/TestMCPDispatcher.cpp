/*
 * Drives MCPDispatcher with in-memory HTTPRequest values, no sockets, to pin down its answers. It
 * covers the order of the path, Origin, Host, key, method and body checks, and the JSON-RPC
 * replies to ping, initialize, tools/list and tools/call. It also covers the agent name read from
 * clientInfo or a session id, the throttled list of recently seen agents kept in Defaults, and how
 * the access key is read, replaced and regenerated. Each test gets a fresh Defaults holding kKey
 * as mcpToken, a reset FakeToolbox and a new dispatcher over them, while the FakeClock member
 * carries on across tests and only moves forward. respondWithSession is the call that can hand out
 * a session id; plain respond leaves it unset even for initialize.
 */
#include "base/AppError.h"
#include "base/Defaults.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPToolbox.h"
#include "support/FakeClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// A 64-character key made only of a, stored as mcpToken; its upper-case form is a different key,
// which the checks rely on.
const QString kKey = QString(64, u'a');

// Records what the dispatcher asks of the tools and answers as told.
class FakeToolbox final : public MCPToolbox
{
public:
    // One entry is enough; the tools test compares the listed result against this same array.
    QJsonArray catalogue() override { return {QJsonObject{{"name", "echo"}}}; }
    // Switched off in the tools test to make the dispatcher answer that the library isn't ready.
    bool hasLibrary() const override { return library; }
    // Records the last name and arguments before answering, so a test can see what was passed even
    // when the call throws; the name fail throws the AppError whose message must come back as the
    // tool's error text.
    Answer call(const QString& name, const QJsonObject& arguments) override
    {
        calledName = name;
        calledArguments = arguments;
        if (name == u"fail")
            throw AppError(QStringLiteral("No link with that id. Use search_links to find ids."));
        return {QStringLiteral("answer to ") + name};
    }

    bool library = true;
    QString calledName;
    QJsonObject calledArguments;
};

// Builds a POST to /mcp carrying the right key, unless the caller supplies its own authorization
// header, as the key and Host tests do.
HTTPRequest post(const QByteArray& body, QHash<QString, QString> headers = {})
{
    if (!headers.contains("authorization"))
        headers.insert("authorization", "Bearer " + kKey);
    return {"POST", "/mcp", headers, body};
}

QJsonObject json(const HTTPResponse& response)
{
    // A response with no body, or one that is not a JSON object, reads as an empty object, so a
    // missing body simply compares as {}.
    return QJsonDocument::fromJson(response.body.value_or(QByteArray())).object();
}

// Always includes params, {} by default, and an id of 1 unless one is given, so the message is
// never a notification.
QByteArray rpc(const QString& method, const QJsonObject& params = {}, const QJsonValue& id = 1)
{
    return QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class TestMCPDispatcher : public QObject
{
    Q_OBJECT
private:
    Defaults* m_defaults = nullptr;
    // Not recreated in init: time only moves forward across tests, and each test measures from
    // whatever now() happens to be.
    FakeClock m_clock;
    // Held by value and reset by assignment in init, so the object handed to each new dispatcher
    // stays the same one.
    FakeToolbox m_tools;
    MCPDispatcher* m_dispatcher = nullptr;

private slots:
    void init()
    {
        m_defaults = new Defaults();
        m_defaults->setValue("mcpToken", kKey);
        m_tools = FakeToolbox();
        // Built over the fresh Defaults and the member clock and toolbox; cleanup deletes it
        // before the Defaults it was built on.
        m_dispatcher = new MCPDispatcher(*m_defaults, m_clock, m_tools);
    }
    void cleanup()
    {
        delete m_dispatcher;
        delete m_defaults;
    }

    // The checks run in a fixed order (path, Origin, key, method, body), so an outsider learns nothing about
    // the key from a wrong path and nothing about the methods without the key.
    void checks_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("origin");        // "-": no Origin header
        QTest::addColumn<QString>("authorization"); // "-": no header
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        const QString key = "Bearer " + kKey;
        const QByteArray ping = rpc("ping");
        // Both wrong-path rows answer 404 whether or not the key is right; /mcp/ with a trailing
        // slash is not /mcp.
        QTest::newRow("wrong path without key") << "POST"
                                                << "/"
                                                << "-"
                                                << "-" << ping << 404;
        QTest::newRow("wrong path with key") << "POST"
                                             << "/mcp/"
                                             << "-" << key << ping << 404;
        // The literal Origin value null is refused like any other origin that is not loopback.
        QTest::newRow("origin null") << "POST"
                                     << "/mcp"
                                     << "null" << key << ping << 403;
        // A bad Origin with no key gives 403, not 401, which shows that Origin is checked before
        // the key.
        QTest::newRow("origin before key") << "POST"
                                           << "/mcp"
                                           << "https://evil.example"
                                           << "-" << ping << 403;
        QTest::newRow("origin localhost prefix") << "POST"
                                                 << "/mcp"
                                                 << "http://localhost.evil.example" << key << ping << 403;
        QTest::newRow("origin loopback prefix") << "POST"
                                                << "/mcp"
                                                << "http://127.0.0.1.evil.example" << key << ping << 403;
        QTest::newRow("origin with user") << "POST"
                                          << "/mcp"
                                          << "http://localhost@evil.example" << key << ping << 403;
        QTest::newRow("origin https") << "POST"
                                      << "/mcp"
                                      << "https://localhost" << key << ping << 403;
        QTest::newRow("origin with path") << "POST"
                                          << "/mcp"
                                          << "http://localhost/x" << key << ping << 403;
        QTest::newRow("origin empty port") << "POST"
                                           << "/mcp"
                                           << "http://localhost:" << key << ping << 403;
        QTest::newRow("origin port too big") << "POST"
                                             << "/mcp"
                                             << "http://localhost:65536" << key << ping << 403;
        QTest::newRow("origin other loopback") << "POST"
                                               << "/mcp"
                                               << "http://127.0.0.2" << key << ping << 403;
        QTest::newRow("origin localhost port") << "POST"
                                               << "/mcp"
                                               << "http://localhost:3000" << key << ping << 200;
        QTest::newRow("origin loopback") << "POST"
                                         << "/mcp"
                                         << "http://127.0.0.1" << key << ping << 200;
        QTest::newRow("origin ipv6") << "POST"
                                     << "/mcp"
                                     << "http://[::1]:8080" << key << ping << 200;
        QTest::newRow("no key") << "POST"
                                << "/mcp"
                                << "-"
                                << "-" << ping << 401;
        // The key must match whole and exactly: the word Bearer and the key are both
        // case-sensitive, and a prefix or one extra character fails.
        QTest::newRow("lower-case bearer") << "POST"
                                           << "/mcp"
                                           << "-"
                                           << "bearer " + kKey << ping << 401;
        QTest::newRow("upper-case key") << "POST"
                                        << "/mcp"
                                        << "-"
                                        << "Bearer " + kKey.toUpper() << ping << 401;
        QTest::newRow("key prefix") << "POST"
                                    << "/mcp"
                                    << "-" << key.chopped(1) << ping << 401;
        QTest::newRow("key plus more") << "POST"
                                       << "/mcp"
                                       << "-" << key + "a" << ping << 401;
        QTest::newRow("empty bearer") << "POST"
                                      << "/mcp"
                                      << "-"
                                      << "Bearer " << ping << 401;
        // The method is checked after the key: GET gives 401 with a wrong key and 405 with the
        // right one, and lower-case post is not POST.
        QTest::newRow("GET wrong key") << "GET"
                                       << "/mcp"
                                       << "-"
                                       << "Bearer x" << ping << 401;
        QTest::newRow("GET right key") << "GET"
                                       << "/mcp"
                                       << "-" << key << ping << 405;
        QTest::newRow("lower-case post") << "post"
                                         << "/mcp"
                                         << "-" << key << ping << 405;
        // Anything other than a single JSON object with a text method is a 400 carrying a JSON-RPC
        // parse error; a batch array and an empty body count as well.
        QTest::newRow("not JSON") << "POST"
                                  << "/mcp"
                                  << "-" << key << QByteArray("{") << 400;
        QTest::newRow("batch") << "POST"
                               << "/mcp"
                               << "-" << key << "[" + ping + "]" << 400;
        QTest::newRow("no method") << "POST"
                                   << "/mcp"
                                   << "-" << key << QByteArray("{\"id\":1}") << 400;
        QTest::newRow("method not text") << "POST"
                                         << "/mcp"
                                         << "-" << key << QByteArray("{\"id\":1,\"method\":7}") << 400;
        QTest::newRow("empty body") << "POST"
                                    << "/mcp"
                                    << "-" << key << QByteArray() << 400;
        // A message without an id is a notification: 202 with no body, even when its method is
        // unknown.
        QTest::newRow("notification") << "POST"
                                      << "/mcp"
                                      << "-" << key
                                      << QByteArray("{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}")
                                      << 202;
        QTest::newRow("notification of unknown method") << "POST"
                                                        << "/mcp"
                                                        << "-" << key << QByteArray("{\"method\":\"nope\"}") << 202;
    }
    void checks()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, origin);
        QFETCH(QString, authorization);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Headers start empty; a - in a column means that header is left out.
        HTTPRequest request{method, path, {}, body};
        if (origin != u"-")
            request.headers.insert("origin", origin);
        if (authorization != u"-")
            request.headers.insert("authorization", authorization);

        // respondWithSession is used so the test can assert that none of these answers, successes
        // included, hands out a session id.
        const HTTPResponse response = m_dispatcher->respondWithSession(request);
        QCOMPARE(response.status, status);
        QVERIFY(!response.sessionId);
        switch (status) {
        case 401:
            // Only a 401 carries this plain JSON message, pointing the user to where the key can
            // be copied.
            QCOMPARE(json(response),
                     QJsonObject({{"error", "Missing or wrong access key. Copy it from Brambin \u2192 Settings "
                                            "\u2192 AI & MCP."}}));
            break;
        case 400:
            // A 400 is a JSON-RPC error with a null id, since no id could be read from the body.
            QCOMPARE(json(response), QJsonObject({{"jsonrpc", "2.0"},
                                                  {"id", QJsonValue::Null},
                                                  {"error", QJsonObject{{"code", -32700},
                                                                        {"message", "Parse error: expected one "
                                                                                    "JSON-RPC message"}}}}));
            break;
        case 200:
            // ping answers with an empty result object.
            QCOMPARE(json(response).value("result"), QJsonValue(QJsonObject()));
            break;
        default:
            // 404, 403, 405 and 202 carry no body at all.
            QVERIFY(!response.body);
        }
    }

    // A Host header, when sent, must name this machine: a page whose name was made to point here (DNS
    // rebinding) sends its own name and is refused before the key is looked at.
    void hostHeader_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("status");
        // Leaving Host out is accepted; an empty Host is not.
        QTest::newRow("no host") << "-" << 200;
        QTest::newRow("loopback") << "127.0.0.1" << 200;
        QTest::newRow("loopback with port") << "127.0.0.1:52770" << 200;
        QTest::newRow("localhost") << "localhost:52770" << 200;
        // The host name is compared without regard to case.
        QTest::newRow("localhost capitals") << "LocalHost" << 200;
        QTest::newRow("ipv6") << "[::1]:52770" << 200;
        QTest::newRow("rebound name") << "evil.example:52770" << 403;
        QTest::newRow("localhost suffix") << "localhost.evil.example" << 403;
        QTest::newRow("other loopback") << "127.0.0.2:52770" << 403;
        QTest::newRow("empty") << "" << 403;
        QTest::newRow("empty port") << "127.0.0.1:" << 403;
        QTest::newRow("with user") << "me@127.0.0.1" << 403;
        QTest::newRow("with path") << "127.0.0.1/x" << 403;
    }
    void hostHeader()
    {
        QFETCH(QString, host);
        QHash<QString, QString> headers;
        if (host != u"-")
            headers.insert("host", host);
        // First with the right key, so the status comes from the Host check alone.
        QTEST(m_dispatcher->respond(post(rpc("ping"), headers)).status, "status");
        headers.insert("authorization", "Bearer wrong");
        QFETCH(int, status);
        // Then with a wrong key: an accepted Host lets the key check answer 401, while a refused
        // one still gives 403, so Host is checked before the key.
        QCOMPARE(m_dispatcher->respond(post(rpc("ping"), headers)).status, status == 200 ? 401 : 403);
    }

    // The request's id comes back exactly as sent, null, texts and 64-bit integers included.
    void idEchoed_data()
    {
        QTest::addColumn<QByteArray>("id");
        // An id of null still makes a request, answered with a result; only an absent id makes a
        // notification.
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("text") << QByteArray("\"req-7\"");
        QTest::newRow("zero") << QByteArray("0");
        // One above 2 to the 53rd: a double cannot hold it exactly, so the body's text is searched
        // for the id exactly as sent.
        QTest::newRow("large integer") << QByteArray("9007199254740993");
        QTest::newRow("negative") << QByteArray("-42");
    }
    void idEchoed()
    {
        QFETCH(QByteArray, id);
        const HTTPResponse response =
            m_dispatcher->respond(post("{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"method\":\"ping\"}"));
        QCOMPARE(response.status, 200);
        // The raw body is shown if the id is not found in it.
        QVERIFY2(response.body->contains("\"id\":" + id), response.body->constData());
        QCOMPARE(json(response).value("result"), QJsonValue(QJsonObject()));
    }

    // An unknown method is a JSON-RPC error with the request's id, over HTTP 200.
    void unknownMethod()
    {
        // The id here is the text x and comes back unchanged inside the error.
        const HTTPResponse response = m_dispatcher->respond(post(rpc("resources/list", {}, "x")));
        QCOMPARE(response.status, 200);
        QCOMPARE(
            json(response),
            QJsonObject({{"jsonrpc", "2.0"},
                         {"id", "x"},
                         {"error", QJsonObject{{"code", -32601}, {"message", "Method not found: resources/list"}}}}));
    }

    // "initialize" answers one of the supported versions, the server's identity and the instructions with
    // the current archive days, and hands out a session id that names the agent.
    void initialize_data()
    {
        QTest::addColumn<QJsonValue>("requested");
        QTest::addColumn<QString>("answered");
        // A requested version among the three supported ones is echoed; an unknown, missing or
        // non-text one gets the latest.
        QTest::newRow("latest") << QJsonValue("2025-06-18") << "2025-06-18";
        QTest::newRow("older kept") << QJsonValue("2025-03-26") << "2025-03-26";
        QTest::newRow("oldest kept") << QJsonValue("2024-11-05") << "2024-11-05";
        QTest::newRow("unknown") << QJsonValue("2099-01-01") << "2025-06-18";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "2025-06-18";
        QTest::newRow("not text") << QJsonValue(20250326) << "2025-06-18";
    }
    void initialize()
    {
        QFETCH(QJsonValue, requested);
        // Stored as a 64-bit integer; the 30 must appear in the last sentence of the instructions.
        m_defaults->setValue("archiveDays", qint64(30));
        // The clientInfo name contains a known agent's word, so both the session id and the
        // clients list carry the display name it maps to.
        QJsonObject params{{"clientInfo", QJsonObject{{"name", "cursor-vscode"}, {"version", "1"}}}};
        if (!requested.isUndefined())
            params.insert("protocolVersion", requested);

        const HTTPResponse response = m_dispatcher->respondWithSession(post(rpc("initialize", params)));
        QCOMPARE(response.status, 200);
        const QJsonObject result = json(response).value("result").toObject();
        QTEST(result.value("protocolVersion").toString(), "answered");
        QCOMPARE(result.value("capabilities"), QJsonValue(QJsonObject{{"tools", QJsonObject{{"listChanged", false}}}}));
        QCOMPARE(result.value("serverInfo").toObject().value("name"), QJsonValue("brambin"));
        QCOMPARE(result.value("serverInfo").toObject().value("title"), QJsonValue("Brambin"));
        QVERIFY(result.value("serverInfo").toObject().value("version").isString());
        QCOMPARE(result.value("instructions").toString(),
                 QStringLiteral("Brambin is the user's saved-links library on their computer. Search before saving "
                                "to avoid duplicates. Links saved without a folder are filed automatically by their "
                                "site. Archived links are deleted after 30 days."));
        // The session id encodes the agent's name, and initialize also records the agent in
        // clients().
        QVERIFY(response.sessionId);
        QCOMPARE(MCPDispatcher::nameFromSession(*response.sessionId), QStringLiteral("Cursor"));
        QVERIFY(m_dispatcher->clients().contains("Cursor"));
        // Plain respond answers initialize too, but hands out no session id.
        QVERIFY(!m_dispatcher->respond(post(rpc("initialize", params))).sessionId);
    }

    // Archive days that are missing, not whole numbers or below one day read as 60 in the instructions.
    void instructionsArchiveDays_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("days");
        // An empty QVariant means the key is not set at all.
        QTest::newRow("absent") << QVariant() << "60";
        QTest::newRow("ninety") << QVariant(qint64(90)) << "90";
        QTest::newRow("zero") << QVariant(qint64(0)) << "60";
        // A number stored as text is not converted; it falls back to 60 just as zero does.
        QTest::newRow("text") << QVariant("30") << "60";
    }
    void instructionsArchiveDays()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, days);
        m_defaults->setValue("archiveDays", stored);
        // Sent with no params at all, so only archiveDays varies between rows.
        const QString text = json(m_dispatcher->respond(post(rpc("initialize"))))
                                 .value("result")
                                 .toObject()
                                 .value("instructions")
                                 .toString();
        QVERIFY2(text.endsWith("deleted after " + days + " days."), qPrintable(text));
    }

    // The agent's name comes from "clientInfo": known agents by a contained word, others by title or name.
    void clientName_data()
    {
        QTest::addColumn<QJsonValue>("info");
        QTest::addColumn<QString>("name");
        // Matching is by contained word without regard to case. The hyphen matters: the spaced
        // form of the first row's name gets the second row's answer.
        QTest::newRow("claude-code") << QJsonValue(QJsonObject{{"name", "claude-code"}}) << "Claude Code";
        QTest::newRow("claude desktop") << QJsonValue(QJsonObject{{"name", "Claude Desktop"}}) << "Claude Desktop";
        QTest::newRow("claude code with space") << QJsonValue(QJsonObject{{"name", "Claude Code"}}) << "Claude Desktop";
        // A known name wins over a title, a title wins over an unknown name, and with neither
        // usable the name is AI agent.
        QTest::newRow("name decides over title")
            << QJsonValue(QJsonObject{{"name", "codex-mcp-client"}, {"title", "My Tool"}}) << "Codex";
        QTest::newRow("gemini") << QJsonValue(QJsonObject{{"name", "GEMINI-cli"}}) << "Gemini CLI";
        QTest::newRow("antigravity") << QJsonValue(QJsonObject{{"name", "antigravity"}}) << "Antigravity";
        QTest::newRow("title only") << QJsonValue(QJsonObject{{"title", "Zed Assistant"}}) << "Zed Assistant";
        QTest::newRow("title shown for unknown name")
            << QJsonValue(QJsonObject{{"name", "zed"}, {"title", "Zed Assistant"}}) << "Zed Assistant";
        QTest::newRow("no info") << QJsonValue() << "AI agent";
        QTest::newRow("name not text") << QJsonValue(QJsonObject{{"name", 5}}) << "AI agent";
        // The cut counts characters as shown, not code units: e followed by U+0301 counts once, so
        // the next row keeps 41 UTF-16 units and drops only the final é.
        QTest::newRow("cut to 40") << QJsonValue(QJsonObject{{"title", QString(60, u'x')}}) << QString(40, u'x');
        QTest::newRow("cut keeps whole characters")
            << QJsonValue(QJsonObject{{"title", QString(39, u'x') + "e\u0301\u00e9"}}) << QString(39, u'x') + "e\u0301";
        // Held to the rule of a name read from a session id, so what is stored and shown is the same name.
        QTest::newRow("line breaks dropped") << QJsonValue(QJsonObject{{"name", "Zed\r\nAdmin"}}) << "ZedAdmin";
        // Bidi formatting characters are removed, leaving only the letters.
        QTest::newRow("bidi controls dropped")
            << QJsonValue(QJsonObject{{"name", "\u202eevil\u2066x\u2069\u200f"}}) << "evilx";
        // When removal leaves nothing, the fallback name is used.
        QTest::newRow("nothing left") << QJsonValue(QJsonObject{{"name", "\u202e\u0007"}}) << "AI agent";
        // The 45 U+200E marks are dropped first, so the cut to 40 is counted on the y characters
        // alone.
        QTest::newRow("cut after dropping")
            << QJsonValue(QJsonObject{{"title", QString(45, u'\u200e') + QString(50, u'y')}}) << QString(40, u'y');
    }
    void clientName()
    {
        QFETCH(QJsonValue, info);
        // clientName is static and takes the clientInfo value itself, so neither a request nor the
        // dispatcher's state is involved.
        QTEST(MCPDispatcher::clientName(info), "name");
    }

    // A session id is the name in hexadecimal, ".", a lower-case UUID; reading it back gives the name only
    // when it decodes to a short printable name.
    void sessionIds()
    {
        // The name's UTF-8 bytes come first in hex, twelve digits for this six-letter name, then
        // the dot, so the UUID starts at index 13.
        const QString id = MCPDispatcher::sessionID("Cursor");
        QVERIFY2(id.startsWith("437572736f72."), qPrintable(id));
        const QString uuid = id.sliced(13);
        QCOMPARE(uuid.size(), 36);
        QCOMPARE(uuid, uuid.toLower());
        QVERIFY(!QUuid::fromString(uuid).isNull());
        // The UUID part is random, so the same name gives a new id on every call.
        QVERIFY(MCPDispatcher::sessionID("Cursor") != id);

        // Reading back accepts upper-case hex, no dot at all, and leading dots, taking the part up
        // to the next dot; what follows, here x, is not checked as a UUID.
        QCOMPARE(MCPDispatcher::nameFromSession(id), QStringLiteral("Cursor"));
        QCOMPARE(MCPDispatcher::nameFromSession(u"437572736F72"), QStringLiteral("Cursor"));
        QCOMPARE(MCPDispatcher::nameFromSession(u"..437572736f72.x"), QStringLiteral("Cursor"));
        // A non-ASCII name round-trips through its UTF-8 bytes.
        QCOMPARE(MCPDispatcher::nameFromSession(MCPDispatcher::sessionID("Zed \u00e9")), QStringLiteral("Zed \u00e9"));
        const QString forty = QString(40, u'a');
        // 40 characters, 80 digits, is the longest name read back; 41 fails further down.
        QCOMPARE(MCPDispatcher::nameFromSession(QString::fromLatin1(forty.toLatin1().toHex())), forty);

        // Empty text and text that is only dots give no name.
        QVERIFY(!MCPDispatcher::nameFromSession(u""));
        QVERIFY(!MCPDispatcher::nameFromSession(u"..."));
        QVERIFY(!MCPDispatcher::nameFromSession(u"437"));
        QVERIFY(!MCPDispatcher::nameFromSession(u"4g"));
        QVERIFY(!MCPDispatcher::nameFromSession(u"+4"));
        QVERIFY(!MCPDispatcher::nameFromSession(u"ff"));                                // not UTF-8
        QVERIFY(!MCPDispatcher::nameFromSession(u"41000a"));                            // control characters
        QVERIFY(!MCPDispatcher::nameFromSession(MCPDispatcher::sessionID("a\u202eb"))); // bidi controls
        QVERIFY(!MCPDispatcher::nameFromSession(MCPDispatcher::sessionID("a\u2067b")));
        QVERIFY(!MCPDispatcher::nameFromSession(QString::fromLatin1(QByteArray(41, 'a').toHex()))); // too long
        QVERIFY(!MCPDispatcher::nameFromSession(QString(162, u'a')));                               // over 160 digits
    }

    // Sending a session id back marks its agent seen; one that does not decode changes nothing and is no
    // reason to refuse the request.
    void sessionMarksSeen()
    {
        // A valid session id on a plain ping adds its agent to clients().
        const HTTPResponse known =
            m_dispatcher->respond(post(rpc("ping"), {{"mcp-session-id", MCPDispatcher::sessionID("Cursor")}}));
        QCOMPARE(known.status, 200);
        QCOMPARE(m_dispatcher->clients().keys(), QStringList{"Cursor"});
        // zz.1 has non-hex digits; the request is still answered 200 and the list is left as it
        // was.
        const HTTPResponse bad = m_dispatcher->respond(post(rpc("ping"), {{"mcp-session-id", "zz.1"}}));
        QCOMPARE(bad.status, 200);
        QCOMPARE(m_dispatcher->clients().size(), 1);
    }

    // An agent seen again within 60 seconds writes nothing; the list keeps the 20 agents seen last.
    void seenThrottleAndLimit()
    {
        // Each store to Defaults emits changed, so the spy's count is the number of writes.
        QSignalSpy writes(m_defaults, &Defaults::changed);
        auto see = [&](const QString& name) {
            m_dispatcher->respond(post(rpc("ping"), {{"mcp-session-id", MCPDispatcher::sessionID(name)}}));
        };
        see("Agent 0");
        m_clock.advance(std::chrono::seconds(59));
        see("Agent 0");
        // 59 seconds later nothing is written; at exactly 60 seconds the next sighting writes, so
        // the throttle covers less than 60 seconds, not 60 itself.
        QCOMPARE(writes.count(), 1);
        m_clock.advance(std::chrono::seconds(1));
        see("Agent 0");
        QCOMPARE(writes.count(), 2);
        // The stored time is seconds since the epoch as a double, with the milliseconds as its
        // fraction.
        QCOMPARE(m_defaults->value("mcpClients").toMap().value("Agent 0").toDouble(),
                 double(m_clock.now().toMSecsSinceEpoch()) / 1000.0);

        // Agents 1 to 19, one second apart, bring the list to 20, with Agent 0 the oldest.
        for (int i = 1; i < 20; ++i) {
            m_clock.advance(std::chrono::seconds(1));
            see(QStringLiteral("Agent %1").arg(i));
        }
        // Over 60 seconds have passed since Agent 0 was last written, so seeing it again writes
        // and makes it the newest.
        m_clock.advance(std::chrono::seconds(60));
        see("Agent 0"); // now the most recent, so Agent 1 is the oldest
        m_clock.advance(std::chrono::seconds(1));
        // The 21st agent pushes out the one seen longest ago, Agent 1.
        see("Agent 20");
        const QVariantMap stored = m_defaults->value("mcpClients").toMap();
        QCOMPARE(stored.size(), 20);
        QVERIFY(!stored.contains("Agent 1"));
        QVERIFY(stored.contains("Agent 0"));
        QVERIFY(stored.contains("Agent 20"));

        QSignalSpy changed(m_dispatcher, &MCPDispatcher::clientsChanged);
        // forget removes the agent from the stored map and signals clientsChanged; forgetting a
        // name that is no longer there emits nothing, so the count stays at one.
        m_dispatcher->forget("Agent 20");
        QVERIFY(!m_defaults->value("mcpClients").toMap().contains("Agent 20"));
        m_dispatcher->forget("Agent 20");
        QCOMPARE(changed.count(), 1);
    }

    // The recent agents survive a restart; a stored list that is not names to numbers reads as empty.
    void clientsRead()
    {
        Defaults defaults;
        // A fraction of a second gives milliseconds, so .5 reads as 500 ms, and whole seconds may
        // be stored as an integer.
        defaults.setValue("mcpClients", QVariantMap{{"Codex", 1767225600.5}, {"Cursor", qint64(1767225000)}});
        FakeToolbox tools;
        MCPDispatcher reread(defaults, m_clock, tools);
        QCOMPARE(reread.clients().value("Codex"), QDateTime::fromMSecsSinceEpoch(1767225600500, Qt::UTC));
        QCOMPARE(reread.clients().value("Cursor"), QDateTime::fromSecsSinceEpoch(1767225000, Qt::UTC));

        // One value that is text empties the whole list, the numeric entry included.
        defaults.setValue("mcpClients", QVariantMap{{"Codex", 1.0}, {"Cursor", "yesterday"}});
        QVERIFY(MCPDispatcher(defaults, m_clock, tools).clients().isEmpty());
        // A list in place of a map also reads as empty.
        defaults.setValue("mcpClients", QVariantList{1, 2});
        QVERIFY(MCPDispatcher(defaults, m_clock, tools).clients().isEmpty());
    }

    // A stored key of letters, digits, "-", "_", "." and "~" is used as it is; a missing or blank one, or one
    // with any other character (it would break the header or the pasted set-up texts), is replaced by 64 random
    // hexadecimal digits and stored; a new key shuts out agents holding the old one.
    void accessKey()
    {
        // init stored kKey, which passes the character rule and is kept as it is.
        QCOMPARE(m_dispatcher->token(), kKey);
        FakeToolbox tools;
        // Mixed case, the four allowed punctuation marks, and a single character are all kept.
        for (const QString& kept : {QStringLiteral("Key-1_a.b~Z"), QStringLiteral("x")}) {
            Defaults defaults;
            defaults.setValue("mcpToken", kept);
            QCOMPARE(MCPDispatcher(defaults, m_clock, tools).token(), kept);
        }
        // Each of these is replaced: missing, empty, white space only, inner spaces, a quote, a
        // line break that would add a header, a leading space, a non-ASCII letter, and the
        // characters /, + and =.
        for (const QVariant& stored :
             {QVariant(), QVariant(""), QVariant("  \t"), QVariant(qint64(5)), QVariant("ab cd"), QVariant("ab\"cd"),
              QVariant("abc\r\nX-Other: 1"), QVariant(" abc"), QVariant("clé"), QVariant("a/b+c=")}) {
            Defaults defaults;
            defaults.setValue("mcpToken", stored);
            const QString token = MCPDispatcher(defaults, m_clock, tools).token();
            // The stored integer reads as the text 5, which passes the character rule and is kept
            // rather than replaced.
            if (stored.typeId() == QMetaType::LongLong) {
                QCOMPARE(token, QStringLiteral("5")); // the platform reads a number as its text
                continue;
            }
            QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(token).hasMatch());
            // The replacement is written back, so a second dispatcher over the same Defaults reads
            // that key instead of making another.
            QCOMPARE(defaults.stringValue("mcpToken"), token);
            QVERIFY(MCPDispatcher(defaults, m_clock, tools).token() == token);
        }
        // makeToken is random, so two calls differ.
        QVERIFY(MCPDispatcher::makeToken() != MCPDispatcher::makeToken());

        QSignalSpy changed(m_dispatcher, &MCPDispatcher::tokenChanged);
        // regenerateToken stores a new key and emits tokenChanged once; the old key then gets 401
        // and the new one 200.
        m_dispatcher->regenerateToken();
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_dispatcher->token() != kKey);
        QCOMPARE(m_defaults->stringValue("mcpToken"), m_dispatcher->token());
        QCOMPARE(m_dispatcher->respond(post(rpc("ping"))).status, 401);
        QCOMPARE(
            m_dispatcher->respond(post(rpc("ping"), {{"authorization", "Bearer " + m_dispatcher->token()}})).status,
            200);
    }

    // "tools/list" gives the catalogue; "tools/call" passes name and arguments, turns the answer into text
    // content and a tool's error into a result marked as an error, always with status 200.
    void tools()
    {
        // tools/list wraps the toolbox's catalogue as the tools member of the result.
        QCOMPARE(json(m_dispatcher->respond(post(rpc("tools/list")))).value("result"),
                 QJsonValue(QJsonObject{{"tools", m_tools.catalogue()}}));

        const QJsonObject arguments{{"query", "rust"}};
        // The arguments reach the toolbox unchanged, and the returned text becomes a single text
        // content item.
        const HTTPResponse ok =
            m_dispatcher->respond(post(rpc("tools/call", {{"name", "search_links"}, {"arguments", arguments}})));
        QCOMPARE(ok.status, 200);
        QCOMPARE(m_tools.calledArguments, arguments);
        QCOMPARE(json(ok).value("result"),
                 QJsonValue(QJsonObject{
                     {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "answer to search_links"}}}}}));

        // An AppError from the tool becomes a result with isError true and the message as its
        // text, not a JSON-RPC error.
        const HTTPResponse failed = m_dispatcher->respond(post(rpc("tools/call", {{"name", "fail"}})));
        QCOMPARE(failed.status, 200);
        QCOMPARE(
            json(failed).value("result"),
            QJsonValue(QJsonObject{
                {"content", QJsonArray{QJsonObject{{"type", "text"},
                                                   {"text", "No link with that id. Use search_links to find ids."}}}},
                {"isError", true}}));

        // The previous call left fail in calledName, so its being empty afterwards shows the tool
        // was still called: a name that is not text is passed as empty, and arguments that are not
        // an object as {}.
        m_dispatcher->respond(post(rpc("tools/call", {{"name", 5}, {"arguments", "x"}})));
        QCOMPARE(m_tools.calledName, QString());
        QCOMPARE(m_tools.calledArguments, QJsonObject());

        // Without a library the dispatcher answers with JSON-RPC error -32603 and the request's
        // own id, 9.
        m_tools.library = false;
        QCOMPARE(json(m_dispatcher->respond(post(rpc("tools/call", {{"name", "list_folders"}}, 9)))),
                 QJsonObject({{"jsonrpc", "2.0"},
                              {"id", 9},
                              {"error", QJsonObject{{"code", -32603}, {"message", "Brambin isn't ready yet"}}}}));
    }
};

// Runs the fixture under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMCPDispatcher)
#include "TestMCPDispatcher.moc"
