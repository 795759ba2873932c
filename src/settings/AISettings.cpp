/*
 * Builds the set-up texts that register the local endpoint, under one fixed server name, in each
 * agent application: a command line, a JSON "mcpServers" block or a TOML table, each carrying the
 * key after "Bearer ". kRows holds the picker's ids, names and hints in order. clients() and
 * hint() read it, while snippet() picks the text's form by comparing the id with the same ids.
 */
#include "settings/AISettings.h"

#include "mcp/MCPServer.h"

#include <QStringList>

namespace {

// Every text registers the server under this name.
constexpr auto kServerName = "brambin";

QString commandLine(const QString& program, const QString& key)
{
    // Example: program "gemini" and key "k" give one line with the endpoint's address and ending
    // in --header "Authorization: Bearer k"".
    return program + QStringLiteral(" mcp add --transport http %1 ").arg(QLatin1String(kServerName)) +
           MCPServer::endpoint() + QStringLiteral(" --header \"Authorization: Bearer ") + key + u'"';
}

// The eight-line "mcpServers" block; `entry` holds the lines inside the server's object (indent 6).
QString jsonBlock(const QStringList& entry)
{
    // Three opening lines and three closing ones around the entry lines, so two entry lines make
    // the eight-line block; join() leaves no trailing line feed.
    QStringList lines{QStringLiteral("{"), QStringLiteral("  \"mcpServers\": {"),
                      QStringLiteral("    \"%1\": {").arg(QLatin1String(kServerName))};
    for (const QString& line : entry)
        lines << QStringLiteral("      ") + line;
    lines << QStringLiteral("    }") << QStringLiteral("  }") << QStringLiteral("}");
    return lines.join(u'\n');
}

QString urlBlock(const QString& member, const QString& key)
{
    // The two entry lines: the address member ending in a comma, then the headers object; only the
    // member's name differs between the applications that use this form.
    return jsonBlock({u'"' + member + QStringLiteral("\": \"") + MCPServer::endpoint() + QStringLiteral("\","),
                      QStringLiteral("\"headers\": { \"Authorization\": \"Bearer ") + key + QStringLiteral("\" }")});
}

struct Row
{
    const char* id;
    const char* name;
    const char* hint;
};

// The picker's order.
constexpr Row kRows[] = {
    {"code", "Claude Code", "Run it in a terminal, then start a new Claude Code session."},
    {"desktop", "Claude Desktop",
     "Claude → Settings → Developer → Edit Config, paste, then restart Claude. Needs Node.js."},
    {"cursor", "Cursor", "Add to ~/.cursor/mcp.json, then reload Cursor."},
    {"codex", "Codex", "Add to ~/.codex/config.toml, then start a new Codex session."},
    {"gemini", "Gemini CLI", "Run it in a terminal, then restart Gemini CLI. Check with /mcp."},
    {"antigravity", "Antigravity", "Agent panel → … → MCP Servers → Manage → View raw config, paste, then refresh."},
};

} // namespace

const QList<AISettings::Client>& AISettings::clients()
{
    // Built on the first call from kRows; every later call returns the same list.
    static const QList<Client> kClients = [] {
        QList<Client> clients;
        for (const Row& row : kRows)
            clients.append({QLatin1String(row.id), QString::fromUtf8(row.name)});
        return clients;
    }();
    return kClients;
}

QString AISettings::snippet(const QString& id, const QString& key)
{
    if (id == QLatin1String("codex"))
        return QStringLiteral("[mcp_servers.%1]\n").arg(QLatin1String(kServerName)) + QStringLiteral("url = \"") +
               MCPServer::endpoint() + QStringLiteral("\"\n") +
               QStringLiteral("http_headers = { \"Authorization\" = \"Bearer ") + key + QStringLiteral("\" }");
    if (id == QLatin1String("gemini"))
        return commandLine(QStringLiteral("gemini"), key);
    if (id == QLatin1String("antigravity"))
        return urlBlock(QStringLiteral("serverUrl"), key);
    if (id == QLatin1String("desktop"))
        return jsonBlock({QStringLiteral("\"command\": \"npx\","),
                          QStringLiteral("\"args\": [\"-y\", \"mcp-remote\", \"") + MCPServer::endpoint() +
                              QStringLiteral("\", \"--header\", \"Authorization: Bearer ") + key +
                              QStringLiteral("\"]")});
    if (id == QLatin1String("cursor"))
        return urlBlock(QStringLiteral("url"), key);
    // Any other id, "code" or one not listed, gets the command line for the first row's program.
    return commandLine(QStringLiteral("claude"), key);
}

QString AISettings::hint(const QString& id)
{
    // Ids not listed, "code" included, get the first row's hint.
    const Row* found = &kRows[0];
    // The loop runs to the end; the ids are distinct, so at most one row matches.
    for (const Row& row : kRows)
        if (id == QLatin1String(row.id))
            found = &row;
    return QString::fromUtf8(found->hint);
}
