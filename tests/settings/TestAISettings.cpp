/*
 * Checks the AI settings texts: the agent picker's order and names, and for each agent id the
 * exact set-up text and hint with the endpoint and key filled in. Each expected text is also
 * checked for shape by its kind: a command line stays on one line, JSON must parse, and TOML must
 * pass wellFormedToml, a narrow line-by-line checker. The same checks run again with an empty key,
 * so the text still parses without one. Empty, unknown or differently cased ids get the Claude
 * Code command line and hint.
 */
#include "mcp/MCPServer.h"
#include "settings/AISettings.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// A 64-character key; the test counts it to prove it appears exactly once, and only straight after
// "Bearer ".
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The data rows carry a Kind as an int because the column is declared as int; snippetAndHint casts
// it back before switching.
enum class Kind
{
    CommandLine,
    Json,
    Toml
};

// True when every line is a bare-key table header, or a bare key set to a basic string or to an inline table
// of quoted keys set to basic strings: the only TOML the set-up texts use.
bool wellFormedToml(const QString& text)
{
    // A double-quoted basic string: any character but a quote, a backslash or a control character
    // U+0000–U+001F, or one of the two escapes \" and \\; any other escape makes the line fail.
    static const QString string = QStringLiteral(R"("(?:[^"\\\x00-\x1f]|\\["\\])*")");
    static const QRegularExpression header(QStringLiteral(R"(^\[[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*\]$)"));
    // A bare key, exactly " = ", then a string or an inline table with single spaces inside the
    // braces: url = "x" matches, and so does http_headers = { "Authorization" = "Bearer x" }.
    static const QRegularExpression pair(
        QStringLiteral(R"(^[A-Za-z0-9_-]+ = (%1|\{ %1 = %1( ?, %1 = %1)* \})$)").arg(string));
    // A text ending in a newline splits into a last empty line that matches neither pattern, so a
    // trailing newline fails, as does an empty text.
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        if (!header.match(line).hasMatch() && !pair.match(line).hasMatch())
            return false;
    // Every line already matched; a key/value pair before the first table header is still refused.
    // split always returns at least one element, so first() has a line to read.
    return header.match(lines.first()).hasMatch();
}

} // namespace

class TestAISettings : public QObject
{
    Q_OBJECT
private slots:
    // The picker offers the six agents in this order, under these names.
    void clientsInPickerOrder()
    {
        QStringList rows;
        for (const AISettings::Client& client : AISettings::clients())
            rows << client.id + u'=' + client.name;
        QCOMPARE(rows, QStringList({"code=Claude Code", "desktop=Claude Desktop", "cursor=Cursor", "codex=Codex",
                                    "gemini=Gemini CLI", "antigravity=Antigravity"}));
    }

    // Each agent gets the exact text its application reads, with the endpoint and the key inserted unchanged;
    // ids compare exactly, and anything not listed gets the Claude Code command line and hint.
    void snippetAndHint_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text"); // %1 endpoint, %2 key
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("hint");

        // Shared by the "code" row and the three fallback rows below.
        const QString claude =
            QStringLiteral(R"(claude mcp add --transport http brambin %1 --header "Authorization: Bearer %2")");
        const QString claudeHint = QStringLiteral("Run it in a terminal, then start a new Claude Code session.");
        QTest::newRow("code") << "code" << claude << int(Kind::CommandLine) << claudeHint;
        QTest::newRow("desktop") << "desktop"
                                 << QStringLiteral("{\n"
                                                   "  \"mcpServers\": {\n"
                                                   "    \"brambin\": {\n"
                                                   "      \"command\": \"npx\",\n"
                                                   "      \"args\": [\"-y\", \"mcp-remote\", \"%1\", \"--header\", "
                                                   "\"Authorization: Bearer %2\"]\n"
                                                   "    }\n"
                                                   "  }\n"
                                                   "}")
                                 << int(Kind::Json)
                                 << "Claude → Settings → Developer → Edit Config, paste, then restart Claude. Needs "
                                    "Node.js.";
        QTest::newRow("cursor") << "cursor"
                                << QStringLiteral("{\n"
                                                  "  \"mcpServers\": {\n"
                                                  "    \"brambin\": {\n"
                                                  "      \"url\": \"%1\",\n"
                                                  "      \"headers\": { \"Authorization\": \"Bearer %2\" }\n"
                                                  "    }\n"
                                                  "  }\n"
                                                  "}")
                                << int(Kind::Json) << "Add to ~/.cursor/mcp.json, then reload Cursor.";
        QTest::newRow("codex") << "codex"
                               << QStringLiteral("[mcp_servers.brambin]\n"
                                                 "url = \"%1\"\n"
                                                 "http_headers = { \"Authorization\" = \"Bearer %2\" }")
                               << int(Kind::Toml) << "Add to ~/.codex/config.toml, then start a new Codex session.";
        QTest::newRow("gemini")
            << "gemini"
            << QStringLiteral(R"(gemini mcp add --transport http brambin %1 --header "Authorization: Bearer %2")")
            << int(Kind::CommandLine) << "Run it in a terminal, then restart Gemini CLI. Check with /mcp.";
        QTest::newRow("antigravity")
            << "antigravity"
            << QStringLiteral("{\n"
                              "  \"mcpServers\": {\n"
                              "    \"brambin\": {\n"
                              "      \"serverUrl\": \"%1\",\n"
                              "      \"headers\": { \"Authorization\": \"Bearer %2\" }\n"
                              "    }\n"
                              "  }\n"
                              "}")
            << int(Kind::Json) << "Agent panel → … → MCP Servers → Manage → View raw config, paste, then refresh.";
        QTest::newRow("empty id") << "" << claude << int(Kind::CommandLine) << claudeHint;
        // "Codex" differs from "codex" only in case and still falls back, which pins the id lookup
        // as case-sensitive.
        QTest::newRow("case differs") << "Codex" << claude << int(Kind::CommandLine) << claudeHint;
        QTest::newRow("unknown id") << "windsurf" << claude << int(Kind::CommandLine) << claudeHint;
    }
    void snippetAndHint()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, hint);

        // Checked first because every expected text embeds this endpoint.
        QCOMPARE(MCPServer::endpoint(), QStringLiteral("http://127.0.0.1:52770/mcp"));
        const QString snippet = AISettings::snippet(id, kKey);
        // The two-argument arg fills %1 and %2 in a single pass, so a percent sign inside the
        // endpoint or the key is never substituted again.
        QCOMPARE(snippet, text.arg(MCPServer::endpoint(), kKey));
        QCOMPARE(AISettings::hint(id), hint);

        QVERIFY(!snippet.endsWith(u'\n'));
        QCOMPARE(snippet.count(kKey), 1);
        QCOMPARE(snippet.count(QStringLiteral("Bearer ") + kKey), 1);
        switch (Kind(kind)) {
        case Kind::CommandLine:
            QVERIFY(!snippet.contains(u'\n'));
            break;
        case Kind::Json: {
            QJsonParseError error;
            // Only the error is kept; a parse failure shows as a non-NoError code.
            QJsonDocument::fromJson(snippet.toUtf8(), &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            break;
        }
        case Kind::Toml:
            QVERIFY(wellFormedToml(snippet));
            break;
        }

        // An empty key leaves "Bearer " directly before the line's closing characters, and the text still parses.
        const QString empty = AISettings::snippet(id, {});
        QCOMPARE(empty, text.arg(MCPServer::endpoint(), QString()));
        if (Kind(kind) == Kind::Json)
            QVERIFY(!QJsonDocument::fromJson(empty.toUtf8()).isNull());
        if (Kind(kind) == Kind::Toml)
            QVERIFY(wellFormedToml(empty));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAISettings)
#include "TestAISettings.moc"
