#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

// How sync is doing, in memory only: when it last checked and last received a change, whether a check is
// running and since when, and the problem to show. Each field notifies only when its value changes.
// Main thread only.
class SyncStatus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QDateTime> lastSynced() const { return m_lastSynced; }
    void setLastSynced(const std::optional<QDateTime>& time);
    std::optional<QDateTime> lastReceived() const { return m_lastReceived; }
    void setLastReceived(const std::optional<QDateTime>& time);
    std::optional<QString> problem() const { return m_problem; }
    void setProblem(const std::optional<QString>& problem);
    bool working() const { return m_working; }
    void setWorking(bool working);
    std::optional<QDateTime> startedAt() const { return m_startedAt; }
    void setStartedAt(const std::optional<QDateTime>& time);

    // The one line the sync settings show: the problem, else "Syncing…", else "Getting ready…", else when
    // it last checked (and last received a change), relative to `now`.
    QString line(const QDateTime& now) const;
    // "now", "10 seconds ago", "yesterday", "in 2 hours": a named, full-word relative time.
    static QString relative(const QDateTime& time, const QDateTime& now);

signals:
    void lastSyncedChanged();
    void lastReceivedChanged();
    void problemChanged();
    void workingChanged();
    void startedAtChanged();

private:
    std::optional<QDateTime> m_lastSynced;
    std::optional<QDateTime> m_lastReceived;
    std::optional<QString> m_problem;
    bool m_working = false;
    std::optional<QDateTime> m_startedAt;
};
