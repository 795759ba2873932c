/*
 * Keeps the sync status fields and turns them into the single line the settings show. Every setter
 * goes through assign(), which stores the value and emits that field's own signal only when the
 * value differs, so setting the same value twice notifies once. line() picks the first of problem,
 * running check and not-yet-synced; otherwise it builds its text with relative(), which names a
 * distance by the largest unit in kUnits that fits.
 */
#include "sync/SyncStatus.h"

#include <array>

namespace {

// The signal arrives as a member-function pointer and is emitted on `status`; comparing first
// keeps repeated sets silent.
template <typename T, typename Signal> void assign(SyncStatus* status, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(status->*changed)();
}

struct Unit
{
    qint64 seconds;
    const char* singular;
    const char* plural;
    const char* last; // the named form for exactly one unit in the past, or nullptr
    const char* next; // ... in the future
};

// Largest first: the first unit that fits at least once names the distance.
constexpr std::array kUnits{
    Unit{31'536'000, "year", "years", "last year", "next year"},
    Unit{2'592'000, "month", "months", "last month", "next month"},
    Unit{604'800, "week", "weeks", "last week", "next week"},
    Unit{86'400, "day", "days", "yesterday", "tomorrow"},
    Unit{3'600, "hour", "hours", nullptr, nullptr},
    Unit{60, "minute", "minutes", nullptr, nullptr},
    Unit{1, "second", "seconds", nullptr, nullptr},
};

} // namespace

void SyncStatus::setLastSynced(const std::optional<QDateTime>& time)
{
    assign(this, m_lastSynced, time, &SyncStatus::lastSyncedChanged);
}

void SyncStatus::setLastReceived(const std::optional<QDateTime>& time)
{
    assign(this, m_lastReceived, time, &SyncStatus::lastReceivedChanged);
}

void SyncStatus::setProblem(const std::optional<QString>& problem)
{
    assign(this, m_problem, problem, &SyncStatus::problemChanged);
}

void SyncStatus::setWorking(bool working)
{
    assign(this, m_working, working, &SyncStatus::workingChanged);
}

void SyncStatus::setStartedAt(const std::optional<QDateTime>& time)
{
    assign(this, m_startedAt, time, &SyncStatus::startedAtChanged);
}

QString SyncStatus::line(const QDateTime& now) const
{
    if (m_problem)
        return *m_problem;
    if (m_working)
        return QStringLiteral("Syncing…");
    if (!m_lastSynced)
        return QStringLiteral("Getting ready…");
    QString text = QStringLiteral("Up to date · checked ") + relative(*m_lastSynced, now);
    if (m_lastReceived)
        text += QStringLiteral(" · last change from another computer ") + relative(*m_lastReceived, now);
    return text;
}

QString SyncStatus::relative(const QDateTime& time, const QDateTime& now)
{
    // A positive delta means `time` is in the past. Zero counts as past but fits no unit, so it
    // ends as "now".
    const qint64 delta = now.toSecsSinceEpoch() - time.toSecsSinceEpoch();
    const bool past = delta >= 0;
    const qint64 distance = past ? delta : -delta;
    for (const Unit& unit : kUnits) {
        // Integer division: 7200 seconds gives 0 for year through day, then 2 hours, so "2 hours
        // ago"; 90000 seconds in the past gives 1 day and the named "yesterday".
        const qint64 count = distance / unit.seconds;
        if (count < 1)
            continue;
        // A named form is used only for exactly one unit that has a name in that direction. 3600
        // seconds ahead has none, so "in 1 hour".
        if (count == 1 && (past ? unit.last : unit.next))
            return QString::fromLatin1(past ? unit.last : unit.next);
        const QString amount =
            QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? unit.singular : unit.plural));
        return past ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
    }
    return QStringLiteral("now");
}
