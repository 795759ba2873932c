#pragma once

#include "store/FolderColors.h"
#include "store/FolderSettings.h"
#include "store/FolderTally.h"
#include "store/Folders.h"
#include "store/LibraryFiles.h"
#include "store/LibraryPieces.h"
#include "store/LibrarySnapshot.h"
#include "store/LibraryWriter.h"
#include "store/LinkArchive.h"
#include "store/LinkChanges.h"
#include "store/LinkEdits.h"
#include "store/LinkSearchText.h"
#include "store/LinkSortKeys.h"
#include "store/NewLinks.h"
#include "store/Notice.h"
#include "store/Pins.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class AddressTally;
class Clock;
class DataFolderLock;
class Defaults;
class Scheduler;
class SettingsClock;

// The one store of the application: the saved links and the bookkeeping of the library files. Used on the
// main thread only. Every operation that changes the links goes through change(), which runs the edit, then
// writes once (finding what changed by comparing the list with the snapshot of the last read or write) and
// notifies once.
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
        QString dataDir; // where links.json and sync-state.json live
        // Missing while sync is not there: folder setting changes are then not marked for sync.
        SettingsClock* settingsClock = nullptr;
        // Writes run on a thread of their own, so that no change waits for the disk (the application's
        // choice); otherwise each change is written before it returns.
        bool writeInBackground = false;
        // Runs the making of the search table and the order by title off the window's thread; the store's
        // threads when missing (see StoreThreads). Tests hold the work back.
        std::function<void(std::function<void()>)> background{};
        // The lock this process holds on the data folder, when it does: leftovers of writes are removed only then.
        const DataFolderLock* folderLock = nullptr;
    };

    // Reads the folder settings, sets the file locations and reads the library files, writing nothing.
    // Whatever reacts to the store (filing, sync, the notices, the agent server, the viewer, the
    // workspace) is wired to its signals by the application, then the application calls start().
    explicit LinkStore(const Services& services, QObject* parent = nullptr);
    // What the library files in a data folder hold, read apart from any store: on any thread, so that the
    // application reads a large library while it shows itself. Its leftovers are cleared (while `lock` is held) and
    // an unreadable links.json is moved aside, as the store's own reading does.
    struct Read
    {
        explicit Read(const QString& dataDir, const DataFolderLock* lock = nullptr);
        LibraryFiles files;
        Tombstones tombstones;
        QList<SavedLink> links;
        // The ids the file spells as the store keeps them, and where each one's bytes stand in links.json.
        QList<QUuid> ids;
        LibrarySnapshot saved;
        LibraryPieces known;
        // The links the journal put or edited, encoded for the writer to fold into links.json.
        QHash<QUuid, QByteArray> journaledBytes;
        std::optional<QString> unreadable;
    };
    // The store over what was read; the same as reading it here.
    LinkStore(const Services& services, Read read, QObject* parent = nullptr);
    ~LinkStore() override;

    // Sends the Inbox backlog to filing, purges the Archive and starts the purge loop. Called once, after the
    // followers are wired, so that none misses the backlog or the first write. Work that outlives it holds the
    // store weakly.
    void start();

    // The data folder: BRAMBIN_DATA_DIR as it stands when set (relative to the current folder), else
    // $XDG_DATA_HOME/Brambin. Computed once per process; the first call creates it.
    static QString dataDir();

    const QList<SavedLink>& links() const { return m_links; }
    // The first stored link with this id, or nothing. The pointer is valid until the list next changes.
    const SavedLink* find(const QUuid& id) const;
    // The position of a link with this id, or -1: the one nearest `near`, where the caller last saw it, so a
    // link found there or a few places away costs a few comparisons. From 0 it is the first link.
    qsizetype indexOf(const QUuid& id, qsizetype near = 0) const;
    // False when no link has the address `url`; true when one may have it, to be found by a look at the links.
    bool mayHoldAddress(const QString& url) const;
    // Counts the edits of the list, so that work derived from it can tell whether it still holds. The write
    // step's stamping of `updatedAt` does not count.
    quint64 revision() const { return m_revision; }
    // What the linksChanged() being sent covers, for followers that update what they derived from the list
    // instead of deriving it again; outside that signal, a description of the whole list.
    const LinkChanges& changes() const;
    // The folded search text of the links (see LinkSearchText): made on the first call, or waited for when
    // searchTextIfMade() began it; then made again from the last one, folding only the links that changed, when
    // asked for after a change.
    std::shared_ptr<const LinkSearchText> searchText() const { return m_searchText.table(m_links); }
    // The same, or none while a table is being made off this thread (the first, or the next after a change),
    // which this starts: for a search that can look without.
    std::shared_ptr<const LinkSearchText> searchTextIfMade() const { return m_searchText.tableIfMade(m_links); }
    // Begins the first table off this thread, unless one is made or being made, for searches likely to come (a
    // window that searches shown). Its build shares the list only until it has taken the links' texts, and an
    // edit of the list first takes what is left of them, so a change while it runs copies no link.
    void beginSearchText() const { m_searchText.prepare(m_links); }
    // Begins the order by title off this thread, unless it is made or being made, for sorts likely to come (a
    // window that sorts made). Like the search table's build, it shares the list only until it has the titles.
    void beginTitleOrder() const { m_sortKeys.prepare(m_links); }
    // The links' order by title (see LinkSortKeys), made on the store's threads from beginTitleOrder() on; the first
    // call waits for what is left of it (starting it when nothing has). Kept in step after.
    const LinkSortKeys& sortKeys() const
    {
        m_sortKeys.byTitle(m_links);
        return m_sortKeys;
    }
    const LinkSortKeys::Positions& byTitle() const { return m_sortKeys.byTitle(m_links); }
    // The same order and its ranks, shared for reading off this thread: they hold still as the links change.
    std::shared_ptr<const LinkSortKeys::Made> sharedTitleOrder() const { return m_sortKeys.shared(m_links); }
    // Whether byTitle() answers without waiting; starts making the order off this thread when nothing has.
    bool titleOrderReady() const
    {
        m_sortKeys.prepare(m_links);
        return m_sortKeys.made();
    }
    // Deletion records: canonical upper-case id text to the time the deletion was written.
    const Tombstones& tombstones() const { return m_tombstones; }

    // The links that are not archived, in library order.
    QList<SavedLink> active() const;
    // The archived links, most recently archived first; ties keep library order.
    QList<SavedLink> archived() const;
    // Every folder the library knows: the folders of active links (not Inbox) and the custom folders, each
    // once, in code-point order (upper case before lower case).
    QStringList folderNames() const;
    // Folder names in the order folderNames() lists them, for views that gather the names themselves.
    static QStringList orderFolderNames(const QSet<QString>& names);

    FolderSettings& folderSettings() { return m_folderSettings; }
    const FolderSettings& folderSettings() const { return m_folderSettings; }
    FolderColors& folderColors() { return m_folderColors; }
    const FolderColors& folderColors() const { return m_folderColors; }
    Folders& folders() { return m_folders; }
    const Folders& folders() const { return m_folders; }
    // Archive, restore, delete and the fresh start.
    LinkArchive& linkArchive() { return m_archive; }
    // Opening, read state, notes and moves.
    LinkEdits& edits() { return m_edits; }
    Pins& pins() { return m_pins; }
    // The one way new links come in: capture, typed addresses, agents and imports.
    NewLinks& newLinks() { return m_newLinks; }
    const Pins& pins() const { return m_pins; }
    static constexpr qsizetype pinLimit = Pins::kPinLimit;

    // Shows the link in the built-in viewer of the library window.
    void view(SavedLink link);

    // Removes archived links older than the "archiveDays" setting; writes only when something went.
    void purgeOldArchive();

    // Hands links in Inbox to filing (see filingRequested()), unless filing is switched off and `force` is false.
    // `allowNew`: a new folder may be made for them. Returns at once.
    void sortInBackground(QList<SavedLink> batch, bool allowNew, bool force);
    // The folder's description for the filing model and the folder views.
    QString note(const QString& folder) const;
    // The folders filing may choose from.
    QStringList sortChoices() const;
    // Sends the links back to Inbox, clears their refusals and files them again, whatever the switches say.
    void resort(const QSet<QUuid>& ids);
    // Asks for a one-sentence summary of a link that has none and is not being summarised (see
    // summaryRequested()).
    void summarise(SavedLink link);
    // For whoever writes summaries: the link's summary is being written, and the summary came (nothing: none
    // could be written, and `failure` says why). A link deleted meanwhile is left alone.
    void summaryStarted(const QUuid& id);
    void summaryFinished(const QUuid& id, const std::optional<QString>& summary, const QString& failure = {});
    // Why the last summary asked for this link did not come, until another is asked for; nothing when none
    // failed.
    std::optional<QString> summaryFailure(const QUuid& id) const;
    // "Sorting 3 links…", "Sorting 1 link…".
    static QString resortNotice(qsizetype count);
    // The links whose summary is being written.
    const QSet<QUuid>& summarising() const { return m_summarising; }

    QString linksPath() const { return m_linksPath; }
    QString syncStatePath() const { return m_syncStatePath; }

    // True while the files lack changes that memory holds because the last write failed. The next change
    // writes everything again, and so does a retry every kWriteRetry until one succeeds.
    bool unsaved() const { return m_unsaved; }
    // Why the last write failed, for the log and for an agent's error.
    QString writeError() const { return m_writeError; }
    // What an operation answers when its change could not be written.
    QString unsavedMessage() const;
    static constexpr std::chrono::seconds kWriteRetry{30};
    // The store's error notice and capture toast title for a change that could not be written.
    static const QString kUnsavedNotice;
    // True while links.json could not be replaced by what the journal holds: changes are on disk, in the journal,
    // but links.json lags behind them until a replace succeeds (retried by the writer).
    bool stale() const { return m_staleError.has_value(); }
    static const QString kStaleNotice;
    // What the user must hear of wherever they are until it is resolved: kUnsavedNotice while the library is
    // unsaved, else kStaleNotice while it is stale; nothing when all is well.
    std::optional<QString> problem() const;
    // Where the links.json found unreadable at start is kept (renamed aside, or where it was when that failed);
    // nothing when it was read or missing. The library then started empty.
    std::optional<QString> unreadableLinks() const { return m_unreadableLinks; }

    // A deletion record older than this many seconds is dropped by the next write.
    static constexpr qint64 kTombstoneLifetime = 15'552'000; // 180 days

    class Edit;
    // Runs `edit` on the library, then writes the library once and tells observers once. An edit that answers
    // false has nothing to write (whatever it did waits for the next write); any other edit is written.
    // Answers false when the write failed: the change stays in memory, the library is unsaved (see unsaved())
    // and the store's error notice is shown; true otherwise. With writes in the background the change is only
    // handed to the writer: the answer is then whether the writes before it succeeded, and afterWrite() tells
    // when this one is on disk.
    template <class EditFunction> bool change(EditFunction&& edit);
    // Like change(), for a burst of small changes (filing a backlog): the write waits kWriteDelay (with writes in
    // the background: until the writer is free) so that the burst is written once, and observers hear of it
    // with that write. flush() and the store's end write it at once, as does any change() meanwhile.
    void changeSoon(const std::function<void(Edit&)>& edit);
    void flush();
    static constexpr std::chrono::milliseconds kWriteDelay{1000};
    // Calls `then` once every change handed so far is on disk, or its write failed (`written` false); at once
    // when nothing is being written. One write answers everything handed before it began.
    void afterWrite(const std::function<void(bool written)>& then);
    // A change is handed to the writer and not yet on disk.
    bool writing() const;

    // Confirmations go through here, so that none is shown for a change that could not be written: they come
    // out as noticePosted().
    Notice& notice() const { return m_notice; }
    Defaults& defaults() const { return m_defaults; }
    Clock& clock() const { return m_clock; }
    Scheduler& scheduler() const { return m_scheduler; }
    // When the synced folder settings last changed, for the sync merge.
    SettingsClock& settingsClock() const { return m_settingsClock; }

signals:
    void unsavedChanged();
    // problem() changed.
    void problemChanged();
    void summarisingChanged();
    void linksChanged();
    void tombstonesChanged();
    // The fresh start cleared the library: whatever is kept about its links elsewhere (previews) goes too, and
    // the library window shows the Inbox.
    void clearedAll();
    // view() asks for the link to be shown in the built-in viewer.
    void viewRequested(const QUuid& id);
    // A link is to be opened: in the application `appId` names when it is installed, else with the
    // desktop's default handler. Nothing opens links while nobody follows this.
    void openRequested(const QUrl& url, const std::optional<QString>& appId);
    // A notice for the library window: an operation's confirmation, or the store's error notice when a change
    // could not be written (a confirmation is swapped for it while the library is unsaved). Notice::follow()
    // shows them.
    void noticePosted(const QString& icon, const QString& text, const Notice::Undo& undo);
    // Links in Inbox are to be filed; `allowNew`: a new folder may be made for them. Filing::follow() files them;
    // while nothing follows, links stay in Inbox.
    void filingRequested(const QList<SavedLink>& batch, bool allowNew);
    // Links the user sent back through filing, now in Inbox; `from` names the folder each one was in (links
    // that were in Inbox have none). New folders may be made for them.
    void resortRequested(const QList<SavedLink>& batch, const QHash<QUuid, QString>& from);
    // A summary is wanted for `link`; see summaryStarted(). While nothing follows, no summaries are written.
    void summaryRequested(const SavedLink& link);
    // Sent by every write, before the files are written, also with two empty lists: the ids of links that are
    // new or changed here since the last write (in list order) and of links deleted here since then. Links
    // received from another machine are in neither. Sync sends them on.
    void localChanges(const QList<QUuid>& saved, const QList<QUuid>& deleted);

protected:
    // The steps change() is made of, open to tests that take them one by one.

    // The write step, run at the end of every change. Takes the time once, stamps `updatedAt` on links that
    // changed apart from it, tells sync which links changed and vanished, records and expires deletion
    // records, refreshes the snapshot, rewrites links.json and, when the deletion records changed,
    // sync-state.json. Answers whether the files now hold the whole state. A failed write leaves memory, the
    // snapshot and the old files as they are, marks the library unsaved, shows the store's error notice and
    // is retried (see unsaved()).
    bool persist();
    // Takes the deletion records and links.json with the journal's changes on it as read (an unreadable file
    // was moved aside and the list starts empty) and the snapshot the next write compares with, and starts the
    // writer over them. Run once by creation.
    void load(Read read);

    // Replaces the whole list; an equal list notifies nobody.
    void setLinks(QList<SavedLink> links);
    // Edits the first link with `id` in place and notifies when it changed. False when no link has the id.
    bool editLink(const QUuid& id, const std::function<void(SavedLink&)>& edit, qsizetype near = 0);
    // Edits the list in place (insert, remove, reorder); `edit` answers whether it changed anything.
    void editLinks(const std::function<bool(QList<SavedLink>&)>& edit);
    qsizetype removeLinks(const std::function<bool(const SavedLink&)>& which);
    // Puts a new link at the front of the list.
    void prependLink(const SavedLink& link);

    // For changes received from another machine: a link whose snapshot is the received record is neither
    // stamped nor reported by the next write, and a link whose snapshot is dropped leaves no deletion record.
    void setSnapshot(const SavedLink& link);
    // The same with the link's digest made already, by LibrarySnapshot::digest(link).
    void setSnapshot(const SavedLink& link, const LibrarySnapshot::Digest& digest);
    void dropSnapshot(const QUuid& id);

private:
    bool changeWith(const std::function<bool(Edit&)>& edit);
    // Ends the shares of the list that work off this thread still holds (the search table and the order by title
    // being made take what they need of it first), so that an edit in place that follows copies no link.
    void letGoOfList();
    // linksChanged() now, or once the change under way is written.
    void notifyLinks();
    // Sends linksChanged() with what it covers.
    void announceLinks();
    // The descriptions of the list take each edit: the one observers hear next, the one the next write
    // compares and the one the folder tally takes in next; `record` adds the edit to one.
    void describe(const std::function<void(LinkChanges&)>& record);
    // The write step's walk over the links it must compare with their snapshot: every link, or with
    // `m_unwritten` describing every edit since the last hand-over, only those it names.
    QList<qsizetype> linksToCompare(bool& everything) const;

    // persist(); `retry` for the timer's attempt after a failed write, which has no one to tell.
    bool write(bool retry);
    // Leaves one level of change; the outermost tells the observers of what changed.
    void endChange();
    // Records the outcome of a write: the first failure is logged with its reason and retried later.
    void noteWrite(bool written, bool retry);
    void flushAfter(std::chrono::milliseconds delay);
    // The writer's answer, on this thread.
    void written(const LibraryWriter::Result& result);

    // Shows the error notice in place of any confirmation while the library is unsaved: a confirmation then
    // would call a failed write a success.
    class ConfirmingNotice final : public Notice
    {
    public:
        explicit ConfirmingNotice(LinkStore& store) : m_store(store) {}
        void show(const QString& icon, const QString& text, Undo undo) override;
        void showUnsaved() { emit m_store.noticePosted(kUnsavedIcon, kUnsavedNotice, {}); }
        // Shows the confirmations held for the writes up to `sequence` once they are on disk.
        void release(quint64 sequence, bool written);
        static const QString kUnsavedIcon;

    private:
        // A confirmation that waits for the write of its change.
        struct Held
        {
            quint64 sequence;
            QString icon;
            QString text;
            Undo undo;
        };
        LinkStore& m_store;
        QList<Held> m_held;
    };

    Defaults& m_defaults;
    Clock& m_clock;
    Scheduler& m_scheduler;
    SettingsClock& m_settingsClock;
    mutable ConfirmingNotice m_notice{*this};
    FolderSettings m_folderSettings;
    FolderColors m_folderColors;
    Folders m_folders{*this};
    LinkArchive m_archive{*this};
    LinkEdits m_edits{*this};
    Pins m_pins{*this};
    NewLinks m_newLinks{*this};
    QString m_dataDir;
    QString m_linksPath;
    QString m_syncStatePath;
    const bool m_writeInBackground;

    QList<SavedLink> m_links;
    LinkChanges m_changes;                // since the last linksChanged()
    LinkChanges m_unwritten;              // since the last hand-over to the writer
    const LinkChanges* m_heard = nullptr; // what the linksChanged() being sent covers
    mutable LinkSearchText::Follower m_searchText;
    mutable LinkSortKeys m_sortKeys;
    mutable FolderTally m_folderTally;
    mutable LinkChanges m_untallied; // the edits the folder tally has not taken in yet
    const std::unique_ptr<AddressTally> m_addresses;
    bool m_repeatedIds = false; // the last whole walk met an id twice
    // With `m_sendList` the writer may lack some link's bytes and is handed the whole list.
    bool m_sendList = true;
    LibrarySnapshot m_saved;
    Tombstones m_tombstones;
    QSet<QUuid> m_summarising;
    QHash<QUuid, QString> m_summaryFailures;
    bool m_unsaved = false;
    bool m_tombstonesUnsaved = false;
    bool m_retryPending = false;
    bool m_writeSoon = false; // changes wait for the delayed write
    bool m_flushScheduled = false;
    quint64 m_revision = 0;
    int m_changing = 0;           // depth of change() calls under way
    bool m_notifyPending = false; // the links changed during them
    bool m_notifyHeld = false;    // the links changed by changeSoon() since the last write
    QString m_writeError;
    std::optional<QString> m_staleError; // why links.json could not be replaced
    std::optional<QString> m_unreadableLinks;
    QSet<QUuid> m_replaced;   // ids whose snapshot came from elsewhere since the last hand-over
    quint64 m_handed = 0;     // hand-overs to the writer so far
    quint64 m_written = 0;    // the last hand-over the writer has answered for
    quint64 m_answerable = 0; // the last hand-over of a change someone made (not a retry)
    quint64 m_answered = 0;
    QList<std::pair<quint64, std::function<void(bool)>>> m_waiting; // afterWrite() calls, by hand-over
    std::unique_ptr<LibraryWriter> m_writer;
};

// One change to the library, as change() hands it to its edit: read and change the links here; the store
// writes and notifies once the edit returns. Valid only during that call.
class LinkStore::Edit
{
public:
    const QList<SavedLink>& links() const { return m_store.m_links; }
    // The first link with this id, or nothing. The pointer is valid until the list next changes.
    const SavedLink* find(const QUuid& id) const { return m_store.find(id); }
    // Edits the first link with `id` in place, or with `near` the one nearest there (see indexOf()). False
    // when no link has the id.
    bool edit(const QUuid& id, const std::function<void(SavedLink&)>& edit, qsizetype near = 0)
    {
        return m_store.editLink(id, edit, near);
    }
    // Edits the list in place (insert, remove, reorder); `edit` answers whether it changed anything.
    void editAll(const std::function<bool(QList<SavedLink>&)>& edit) { m_store.editLinks(edit); }
    // Takes the links `which` picks out of the list, in place; answers how many went.
    qsizetype removeIf(const std::function<bool(const SavedLink&)>& which) { return m_store.removeLinks(which); }
    // Puts a new link at the top of the library.
    void prepend(const SavedLink& link) { m_store.prependLink(link); }
    // For changes received from another machine: a link received this way is written as it came, neither
    // stamped nor reported to sync, and a link forgotten this way leaves no deletion record.
    void received(const SavedLink& link) { m_store.setSnapshot(link); }
    // The same with the link's digest made already, by LibrarySnapshot::digest(link): a first sync receives a
    // library's worth of links, whose digests are made on several threads at once.
    void received(const SavedLink& link, const LibrarySnapshot::Digest& digest) { m_store.setSnapshot(link, digest); }
    void forgotten(const QUuid& id) { m_store.dropSnapshot(id); }

private:
    friend class LinkStore;
    explicit Edit(LinkStore& store) : m_store(store) {}
    LinkStore& m_store;
};

using LibraryEdit = LinkStore::Edit;

template <class EditFunction> bool LinkStore::change(EditFunction&& edit)
{
    return changeWith([&edit](Edit& e) -> bool {
        if constexpr (std::is_void_v<std::invoke_result_t<EditFunction&, Edit&>>) {
            edit(e);
            return true;
        } else {
            return edit(e);
        }
    });
}
