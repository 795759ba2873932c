#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// The agents that used the endpoint lately, as the AI settings list them: newest first, each connected while
// it was seen less than the endpoint's active window ago, with a line saying when it was last used.
namespace RecentAgents {

struct Agent
{
    QString name;
    bool connected = false;
    QString subtitle; // "Connected · used just now", "Not connected · last used 2 hours ago"
};

// `clients` maps an agent's name to when it was last seen. Agents seen at the same time keep name order.
QList<Agent> list(const QMap<QString, QDateTime>& clients, const QDateTime& now);

// "just now" under 60 seconds (and for a time ahead of now), else the amount of the largest whole unit that
// fits, in English: "1 minute ago", "5 hours ago", "2 weeks ago", "3 months ago", "1 year ago".
QString ago(qint64 seconds);

} // namespace RecentAgents
