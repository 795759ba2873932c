#pragma once

#include "viewing/RuleListStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Gets the ad and tracker rule list once per run: the list compiled for this version when the store holds
// it, else the bundled filter list compiled now, after which the lists of other versions are removed. The
// first call starts the work; every call, then and later, receives the same result. The launch step
// (prepare()) may start it earlier. Main thread only.
class Blocker
{
public:
    // The bundled filter list's text, or nothing when it is missing or unreadable.
    using ListSource = std::function<std::optional<QByteArray>()>;

    // `store` may be null: there is then no list this run.
    Blocker(RuleListStore* store, QString version, ListSource source);

    // The filter lists bundled with the program (the resource ":/viewing/blocklist.txt"), or nothing when the
    // program carries none.
    static std::optional<QByteArray> bundledList();

    // "blocklist-" and the application's version.
    QString identifier() const { return QStringLiteral("blocklist-") + m_version; }

    // Null when no list can be had this run.
    void ruleList(std::function<void(RuleListHandle)> done);
    // The launch step: makes sure this version's list is stored, compiling it when it is not. The list is not
    // kept in memory (megabytes a tray application may never use): the first ruleList() reads it again. A list
    // compiled now that is not found stored afterwards is kept for this run.
    void prepare();
    // Whether the list is known yet.
    bool settled() const { return m_state == State::Settled; }

private:
    enum class State
    {
        Unset,
        Running,
        Settled
    };

    void load();
    void removeOthers(RuleListHandle result);
    void removeNext(QStringList left, RuleListHandle result);
    void settle(RuleListHandle list);

    RuleListStore* m_store;
    QString m_version;
    ListSource m_source;
    State m_state = State::Unset;
    // The work running is the launch step's, asked for by no page yet.
    bool m_preparing = false;
    RuleListHandle m_list;
    QList<std::function<void(RuleListHandle)>> m_waiting;
};
