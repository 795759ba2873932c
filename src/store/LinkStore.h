#pragma once

#include "store/LibraryFiles.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class Clock;
class Defaults;
class Scheduler;
class SyncNotifier;
class Theme;

// The one store of the application: the saved links and the bookkeeping of the library files. Used on the
// main thread only. Every operation that changes the links edits the list and then calls persist(), which
// finds what changed by comparing the list with the snapshot of the last read or write.
class LinkStore : public QObject
{
    Q_OBJECT
public:
    // What the store works with, injected so that tests can stand in for each.
    struct Services
    {
        Defaults& defaults;
        Clock& clock;
        Scheduler& scheduler;
        QString dataDir;              // where links.json and sync-state.json live
        SyncNotifier* sync = nullptr; // nothing: changes are noted nowhere
        Theme* theme = nullptr;       // nothing: the appearance is left as it is
    };

    // Sets the file locations, applies the theme and reads the library files. Writes nothing.
    explicit LinkStore(const Services& services, QObject* parent = nullptr);
    ~LinkStore() override;

    // The data folder: BRAMBIN_DATA_DIR as it stands when set (relative to the current folder), else
    // $XDG_DATA_HOME/Brambin. Computed once per process; the first call creates it.
    static QString dataDir();
    // The store while it exists, for code that has no other way to reach it.
    static LinkStore* current();

    const QList<SavedLink>& links() const { return m_links; }
    // Deletion records: canonical upper-case id text to the time the deletion was written.
    const Tombstones& tombstones() const { return m_tombstones; }

    QString linksPath() const { return m_files.linksPath(); }
    QString syncStatePath() const { return m_files.syncStatePath(); }

    // A deletion record older than this many seconds is dropped by the next write.
    static constexpr qint64 kTombstoneLifetime = 15'552'000; // 180 days

signals:
    void linksChanged();
    void tombstonesChanged();

protected:
    // The write step, run at the end of every operation that changes the links. Takes the time once,
    // stamps `updatedAt` on links that changed apart from it, tells sync which links changed and vanished,
    // records and expires deletion records, refreshes the snapshot, rewrites links.json and, when the
    // deletion records changed, sync-state.json. Failures to write are ignored: the next write repeats them.
    void persist();

    // Replaces the whole list; an equal list notifies nobody.
    void setLinks(QList<SavedLink> links);
    // Edits the first link with `id` in place and notifies when it changed. False when no link has the id.
    bool editLink(const QUuid& id, const std::function<void(SavedLink&)>& edit);
    // Edits the list in place (insert, remove, reorder); `edit` answers whether it changed anything.
    void editLinks(const std::function<bool(QList<SavedLink>&)>& edit);

    // For changes received from another machine: a link whose snapshot is the received record is neither
    // stamped nor reported by the next write, and a link whose snapshot is dropped leaves no deletion record.
    void setSnapshot(const SavedLink& link);
    void dropSnapshot(const QUuid& id);

    Defaults& defaults() const { return m_defaults; }
    Clock& clock() const { return m_clock; }
    Scheduler& scheduler() const { return m_scheduler; }

private:
    void load();

    Defaults& m_defaults;
    Clock& m_clock;
    Scheduler& m_scheduler;
    SyncNotifier& m_sync;
    LibraryFiles m_files;

    QList<SavedLink> m_links;
    QHash<QUuid, SavedLink> m_saved; // each link as of the last read or write; the first of a shared id
    Tombstones m_tombstones;
};
