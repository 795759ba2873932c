/*
 * Turns the endpoint's last-seen map into display rows, newest first; ago() words each elapsed
 * time.
 */
#include "settings/RecentAgents.h"

#include "mcp/MCPServer.h"

#include <algorithm>

namespace RecentAgents {

QList<Agent> list(const QMap<QString, QDateTime>& clients, const QDateTime& now)
{
    QList<std::pair<QString, QDateTime>> seen;
    for (auto it = clients.begin(); it != clients.end(); ++it)
        seen.append({it.key(), it.value()});
    // The map iterates in name order and the sort is stable, so agents seen at the same moment
    // stay in name order.
    std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    QList<Agent> agents;
    for (const auto& [name, lastSeen] : seen) {
        // A last-seen time after now gives a negative count: the agent shows as connected and
        // "just now".
        const qint64 elapsed = lastSeen.secsTo(now);
        const bool connected = elapsed < MCPServer::kActiveWindowSeconds;
        agents.append(
            {name, connected,
             (connected ? QStringLiteral("Connected · used ") : QStringLiteral("Not connected · last used ")) +
                 ago(elapsed)});
    }
    return agents;
}

QString ago(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("just now");
    struct Unit
    {
        qint64 seconds;
        const char* name;
    };
    // A month is counted as 30 days and a year as 365, as relative phrases round them.
    static constexpr Unit kUnits[] = {{365 * 86400, "year"}, {30 * 86400, "month"}, {7 * 86400, "week"},
                                      {86400, "day"},        {3600, "hour"},        {60, "minute"}};
    for (const Unit& unit : kUnits) {
        if (seconds < unit.seconds)
            continue;
        // The first unit that fits wins, in whole units: 7200 s gives "2 hours ago", 90 s "1
        // minute ago", 13 days "1 week ago".
        const qint64 count = seconds / unit.seconds;
        return QStringLiteral("%1 %2%3 ago").arg(count).arg(QLatin1String(unit.name), count == 1 ? "" : "s");
    }
    return {}; // unreachable: a minute fits
}

} // namespace RecentAgents
