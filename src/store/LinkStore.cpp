#include "store/LinkStore.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/InParts.h"
#include "base/IsoDate.h"
#include "base/Prefs.h"
#include "base/Scheduler.h"
#include "store/AddressTally.h"
#include "store/FolderName.h"
#include "store/FrontRoom.h"
#include "store/SettingsClock.h"
#include "store/StoreThreads.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

const QString LinkStore::kUnsavedNotice = QStringLiteral("Brambin could not write your library. It will try again.");
const QString LinkStore::kStaleNotice =
    QStringLiteral("Brambin could not update links.json. Your changes are kept in links.journal.");
const QString LinkStore::ConfirmingNotice::kUnsavedIcon = QStringLiteral("warning-circle-duotone");

namespace {

// The stand-in while sync is not there: it marks nothing.
class NoSettingsClock final : public SettingsClock
{
public:
    void touch() override {}
};

SettingsClock& orStandIn(SettingsClock* clock)
{
    static NoSettingsClock standIn;
    return clock ? *clock : standIn;
}

using namespace std::chrono_literals;

constexpr auto kPurgeInterval = 6h;
constexpr qsizetype kUntalliedEdits = 4096;
// From this many links on, the memory the read of the library freed is handed back to the system.
constexpr qsizetype kTrimFrom = 10'000;
// Links digested in one go by one thread in the write's walk, a quarter of a millisecond's work.
constexpr qsizetype kDigestsAPart = 256;

} // namespace

LinkStore::LinkStore(const Services& services, QObject* parent)
    : LinkStore(services, Read(services.dataDir, services.folderLock), parent)
{}

LinkStore::LinkStore(const Services& services, Read read, QObject* parent)
    : QObject(parent), m_defaults(services.defaults), m_clock(services.clock), m_scheduler(services.scheduler),
      m_settingsClock(orStandIn(services.settingsClock)), m_folderSettings(m_defaults, m_settingsClock),
      m_folderColors(m_defaults, m_settingsClock), m_dataDir(services.dataDir),
      m_writeInBackground(services.writeInBackground), m_searchText(services.background),
      m_sortKeys(services.background), m_addresses(std::make_unique<AddressTally>())
{
    load(std::move(read));
}

// The steps that may write or that outlive creation, in the order they must happen.
void LinkStore::start()
{
    const QPointer<LinkStore> self(this);
    // The order by title waits for a window that sorts (beginTitleOrder()), and the search table for the first
    // search, which is answered without it meanwhile: held from the start they would add to what an application
    // kept in the tray holds.

    if (Prefs::autoSort(m_defaults)) {
        QList<SavedLink> backlog;
        for (const SavedLink& link : std::as_const(m_links)) {
            if (link.isSorting(true) && !link.archivedAt)
                backlog.append(link);
        }
        if (!backlog.isEmpty())
            sortInBackground(backlog, true, false);
    }

    purgeOldArchive();
    m_scheduler.every(kPurgeInterval, [self] {
        if (self)
            self->purgeOldArchive();
    });
}

// Nothing filed or changed during the write delay is lost when the application quits.
LinkStore::~LinkStore()
{
    flush();
    if (m_writer->finish())
        return;
    // The journal could not be folded into links.json (changed from elsewhere, say): the whole list goes, or
    // what only the journal holds would be lost with it, since the journal builds on the file as it was.
    LibraryWriter::Job job;
    job.sequence = ++m_handed;
    job.links = m_links;
    job.tombstones = m_tombstones;
    m_writer->hand(std::move(job));
    m_writer->finish();
}

QString LinkStore::dataDir()
{
    static const QString dir = [] {
        QString path;
        if (qEnvironmentVariableIsSet("BRAMBIN_DATA_DIR"))
            path = QDir::current().absoluteFilePath(qEnvironmentVariable("BRAMBIN_DATA_DIR"));
        else
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brambin");
        // A folder that cannot be made shows later as failed writes, which are ignored too.
        QDir().mkpath(path);
        return path;
    }();
    return dir;
}

QList<SavedLink> LinkStore::active() const
{
    QList<SavedLink> out;
    std::copy_if(m_links.cbegin(), m_links.cend(), std::back_inserter(out),
                 [](const SavedLink& link) { return !link.archivedAt; });
    return out;
}

QList<SavedLink> LinkStore::archived() const
{
    QList<SavedLink> out;
    std::copy_if(m_links.cbegin(), m_links.cend(), std::back_inserter(out),
                 [](const SavedLink& link) { return link.archivedAt.has_value(); });
    std::stable_sort(out.begin(), out.end(),
                     [](const SavedLink& a, const SavedLink& b) { return *a.archivedAt > *b.archivedAt; });
    return out;
}

QStringList LinkStore::folderNames() const
{
    // Also edits whose observers have not heard of them yet.
    if (!m_untallied.isEmpty())
        m_folderTally.follow(std::exchange(m_untallied, {}), m_links);
    return m_folderTally.names(m_links, m_folderSettings.customFolders());
}

QStringList LinkStore::orderFolderNames(const QSet<QString>& names)
{
    // The same on every machine: no locale, no case folding.
    QStringList out(names.cbegin(), names.cend());
    std::sort(out.begin(), out.end(), FolderTally::before);
    return out;
}

void LinkStore::purgeOldArchive()
{
    // Stored dates lie in years 1 to 9999, so a keeping time of 10,000 years or more keeps everything; the
    // limit also keeps the day count from overflowing once it is turned into seconds.
    constexpr qint64 kKeepsEverything = 3'652'425;
    const qint64 days = Prefs::archiveDays(m_defaults);
    if (days >= kKeepsEverything)
        return;
    const QDateTime cutoff = m_clock.now().addSecs(-days * 86'400);
    change([&](Edit& edit) {
        return edit.removeIf([&](const SavedLink& link) { return link.archivedAt && *link.archivedAt < cutoff; }) > 0;
    });
}

void LinkStore::sortInBackground(QList<SavedLink> batch, bool allowNew, bool force)
{
    if (!force && !Prefs::autoSort(m_defaults))
        return;
    emit filingRequested(batch, allowNew);
}

LinkStore::Read::Read(const QString& dataDir, const DataFolderLock* lock) : files(dataDir)
{
    if (lock)
        files.removeLeftovers(*lock);
    if (std::optional<Tombstones> read = files.readTombstones())
        tombstones = std::move(*read);
    QList<LibraryFiles::Piece> pieces;
    QSet<QUuid> journaled;
    if (std::optional<QList<SavedLink>> read = files.readLinks(&pieces, &journaled))
        links = std::move(*read);
    // Set aside now, so that the user hears where it is before anything else (the library starts empty).
    unreadable = files.setAsideUnreadableLinks();
    if (unreadable)
        qWarning().noquote() << "Brambin: links.json could not be read; it is kept as" << *unreadable;
    // A file written elsewhere may spell a folder in another normal form; the snapshot takes the names as
    // they are kept here, so the renaming alone is not a change to report.
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QString& folder = links.at(i).folder;
        if (QString named = FolderName::normalized(folder); named != folder) {
            links[i].folder = std::move(named);
            if (i < pieces.size())
                pieces[i] = {}; // the file's bytes spell the folder otherwise
        }
    }
    saved.reset(links);
    ids = SavedLink::idsOf(links);
    // What the first save would otherwise do while it is waited for: room for a new link and its id at the
    // front (else the first one moves every link to make it).
    makeFrontRoom(links);
    makeFrontRoom(ids);
    // The writer takes each id's bytes from the file as read until the id changes.
    known.reserve(pieces.size());
    // Backwards, so that the first record of a repeated id is the one that stays.
    for (qsizetype i = std::min(pieces.size(), links.size()) - 1; i >= 0; --i) {
        if (pieces.at(i).offset >= 0)
            known.insert(links.at(i).id, pieces.at(i));
    }
    // The links the journal put or edited are encoded now: the writer folds them into links.json.
    for (const SavedLink& link : std::as_const(links)) {
        if (journaled.contains(link.id) && !journaledBytes.contains(link.id))
            journaledBytes.insert(link.id, LibraryCodec::encodeLink(link));
    }
}

void LinkStore::load(Read read)
{
    LibraryFiles& files = read.files;
    m_tombstones = std::move(read.tombstones);
    m_links = std::move(read.links);
    m_unreadableLinks = std::move(read.unreadable);
    ++m_revision;
    m_saved = std::move(read.saved);
    m_repeatedIds = m_saved.size() != m_links.size();
    // The folder names an agent's save checks its folder against, and the addresses a new link's is checked
    // against.
    m_folderTally.names(m_links, m_folderSettings.customFolders());
    m_addresses->make(m_links);
    LibraryPieces known = std::move(read.known);
    QHash<QUuid, QByteArray> journaledBytes = std::move(read.journaledBytes);
    // The writer has the bytes of every link the file holds as it writes them.
    m_sendList = known.size() + journaledBytes.size() != m_saved.size();
    m_linksPath = files.linksPath();
    m_syncStatePath = files.syncStatePath();
    // Its answers come to this thread, where the store is; the store waits for the writer before it goes.
    m_writer =
        std::make_unique<LibraryWriter>(std::move(files), std::move(known), std::move(journaledBytes),
                                        std::move(read.ids), [this](const LibraryWriter::Result& result) {
                                            if (!m_writeInBackground)
                                                written(result);
                                            else
                                                QMetaObject::invokeMethod(
                                                    this, [this, result] { written(result); }, Qt::QueuedConnection);
                                        });
    m_writer->onStale([this](const std::optional<QString>& error) {
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                if (error == m_staleError)
                    return;
                m_staleError = error;
                if (!error)
                    qInfo().noquote() << "Brambin: links.json holds the library again";
                emit problemChanged();
            },
            Qt::QueuedConnection);
    });
    if (m_writeInBackground)
        m_writer->startThread();
#if defined(__GLIBC__)
    // What the read used for a while (file positions, tables grown step by step) is freed by now, but the
    // allocator keeps the pages unless asked for them back.
    if (m_links.size() >= kTrimFrom)
        StoreThreads::pool().start([] { malloc_trim(0); });
#endif
}

std::optional<QString> LinkStore::problem() const
{
    if (m_unsaved)
        return kUnsavedNotice;
    if (m_staleError)
        return kStaleNotice;
    return std::nullopt;
}

bool LinkStore::persist()
{
    return write(false);
}

bool LinkStore::write(bool retry)
{
    const QDateTime now = IsoDate::wholeSeconds(m_clock.now());
    // Whatever waited for the delayed write is written now, and its observers hear of it.
    m_writeSoon = false;
    if (std::exchange(m_notifyHeld, false))
        notifyLinks();

    // One pass compares every link with its snapshot as it stood before this write; the snapshot is
    // updated only after the walk, so a repeated id is compared with the old first record like any other.
    struct Refresh
    {
        qsizetype link;
        qsizetype snapshot; // -1 for an id the snapshot does not know
        LibrarySnapshot::Digest digest;
    };
    QList<qsizetype> stamps;
    QList<Refresh> refreshed; // links that become the snapshot of their id
    QList<QUuid> changed;
    QList<qsizetype> changedAt;
    QSet<QUuid> newIds;
    qsizetype guess = 0;
    qsizetype misses = 0;
    bool repeated = false;
    const auto compare = [&](qsizetype i, const LibrarySnapshot::Digest& digest) {
        const SavedLink& link = m_links.at(i);
        const qsizetype position = m_saved.find(link.id, guess);
        misses += position != guess;
        if (position < 0) {
            if (link.updatedAt != now)
                stamps.append(i);
            changed.append(link.id);
            changedAt.append(i);
            if (!newIds.contains(link.id)) {
                newIds.insert(link.id);
                refreshed.append({i, -1, digest});
            } else {
                repeated = true;
            }
            return;
        }
        guess = position + 1;
        const LibrarySnapshot::Entry& snapshot = m_saved.at(position);
        const bool first = m_saved.meet(position);
        repeated |= !first;
        if (!LibrarySnapshot::equalApartFromUpdatedAt(snapshot, link, digest)) {
            // A stamped link differs in more than updatedAt, so it is reported too.
            if (link.updatedAt != now)
                stamps.append(i);
            changed.append(link.id);
            changedAt.append(i);
            if (first)
                refreshed.append({i, position, digest});
        } else if (!LibrarySnapshot::sameUpdatedAt(snapshot, link)) {
            changed.append(link.id);
            changedAt.append(i);
            if (first)
                refreshed.append({i, position, digest});
        }
    };
    bool everything = false;
    const QList<qsizetype> named = linksToCompare(everything);
    const qsizetype count = everything ? m_links.size() : named.size();
    const auto linkAt = [&](qsizetype k) { return everything ? k : named.at(k); };
    // The links are digested first, on the pool's threads beside this one when they are many: a first sync from
    // a full folder, an import or a change to every link brings a library's worth. A digest leaves out
    // updatedAt, so a stamp does not change it.
    std::vector<LibrarySnapshot::Digest> digests(static_cast<std::size_t>(count));
    inParts(count, kDigestsAPart, [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            digests[std::size_t(k)] = LibrarySnapshot::digest(m_links.at(linkAt(k)));
    });
    m_saved.beginWalk();
    for (qsizetype k = 0; k < count; ++k)
        compare(linkAt(k), digests[std::size_t(k)]);
    if (everything)
        m_repeatedIds = repeated;
    if (!stamps.isEmpty())
        letGoOfList();
    for (const qsizetype i : std::as_const(stamps))
        m_links[i].updatedAt = now;

    // Links go only with a change that is described as a whole, which the whole walk follows.
    const QList<qsizetype> vanishedPositions = everything ? m_saved.unseen() : QList<qsizetype>();
    QList<QUuid> vanished;
    for (const qsizetype position : vanishedPositions)
        vanished.append(m_saved.at(position).id);

    bool tombstonesEdited = false;
    for (const QUuid& id : std::as_const(vanished)) {
        m_tombstones.insert(SavedLink::idText(id), now);
        tombstonesEdited = true;
    }

    emit localChanges(changed, vanished);

    const QDateTime oldest = now.addSecs(-kTombstoneLifetime);
    tombstonesEdited |= m_tombstones.removeIf([&](const auto& entry) { return entry.value() < oldest; }) > 0;

    // The snapshot takes the state handed to the writer: the first record of each id.
    m_saved.remove(vanishedPositions);
    for (const Refresh& r : std::as_const(refreshed)) {
        if (r.snapshot < 0)
            m_saved.append(m_links.at(r.link), r.digest);
        else
            m_saved.replace(r.snapshot, m_links.at(r.link), r.digest);
    }
    if (everything)
        m_saved.reorderIfScattered(m_links, misses);

    LibraryWriter::Job job;
    job.sequence = ++m_handed;
    // By ids when the writer has every other link's bytes: the list then stays the store's alone, and the next
    // edit need not copy it.
    job.byIds = !everything && !m_sendList && !m_unsaved && m_replaced.isEmpty();
    if (job.byIds) {
        // The writer holds the order: it is told only the ids put at the front and back.
        job.added = true;
        job.front.reserve(m_unwritten.addedFront());
        for (qsizetype i = 0; i < m_unwritten.addedFront(); ++i)
            job.front.append(m_links.at(i).id);
        job.back.reserve(m_unwritten.addedBack());
        for (qsizetype i = m_links.size() - m_unwritten.addedBack(); i < m_links.size(); ++i)
            job.back.append(m_links.at(i).id);
        job.values.reserve(changedAt.size());
        for (const qsizetype i : std::as_const(changedAt))
            job.values.insert(m_links.at(i).id, m_links.at(i));
    } else {
        job.links = m_links;
        m_sendList = false;
    }
    m_unwritten = {};
    job.changed = QSet<QUuid>(changed.cbegin(), changed.cend());
    // The smaller set goes into the larger: after a first sync from a full folder every link is replaced.
    QSet<QUuid> replaced = std::exchange(m_replaced, {});
    if (job.changed.size() < replaced.size())
        std::swap(job.changed, replaced);
    job.changed.unite(replaced);
    // Deletion records that a failed write left out are written by the next one, edited or not.
    if (tombstonesEdited || m_tombstonesUnsaved)
        job.tombstones = m_tombstones;
    if (!retry)
        m_answerable = job.sequence;
    m_writer->hand(std::move(job));

    // Observers hear of the stamps once the write is handed over, so one that reacts by changing the list
    // again starts a fresh write instead of re-entering this one.
    if (!stamps.isEmpty())
        notifyLinks();
    if (tombstonesEdited)
        emit tombstonesChanged();
    // Without a thread of its own the writer has answered by now; with one, the last answer stands.
    return !m_unsaved;
}

void LinkStore::written(const LibraryWriter::Result& result)
{
    m_written = result.sequence;
    if (result.wantsList) {
        // Not a failure: the whole list goes at once, and its write answers whoever waits.
        m_tombstonesUnsaved |= !result.tombstonesWritten;
        LibraryWriter::Job job;
        job.sequence = ++m_handed;
        job.links = m_links;
        if (m_tombstonesUnsaved)
            job.tombstones = m_tombstones;
        if (m_answerable > m_answered)
            m_answerable = job.sequence;
        m_writer->hand(std::move(job));
        return;
    }
    m_tombstonesUnsaved = !result.tombstonesWritten;
    const bool written = result.linksWritten && result.tombstonesWritten;
    if (!written)
        m_writeError = result.error;
    // A write that holds a change someone made answers them; one that holds only retries has no one to tell.
    const bool answers = m_answerable > m_answered;
    m_answered = std::max(m_answered, result.sequence);
    noteWrite(written, !answers);
    m_notice.release(result.sequence, written);
    while (!m_waiting.isEmpty() && m_waiting.first().first <= result.sequence)
        m_waiting.takeFirst().second(written);
    // A burst that came while the writer was busy goes now.
    if (m_writeInBackground && m_writeSoon && !writing())
        flush();
}

void LinkStore::afterWrite(const std::function<void(bool written)>& then)
{
    if (m_written >= m_handed)
        then(!m_unsaved);
    else
        m_waiting.append({m_handed, then});
}

bool LinkStore::writing() const
{
    return m_written < m_handed;
}

void LinkStore::noteWrite(bool written, bool retry)
{
    const bool wasUnsaved = m_unsaved;
    m_unsaved = !written;
    if (written) {
        if (wasUnsaved) {
            qInfo().noquote() << "Brambin: the library is written again";
            emit unsavedChanged();
            emit problemChanged();
        }
        return;
    }
    if (!wasUnsaved) {
        qWarning().noquote() << QStringLiteral("Brambin: could not write the library: ") + m_writeError;
        emit unsavedChanged();
        emit problemChanged();
    }
    // The retry has no one to tell; a change the user or an agent made is answered by its operation.
    if (!retry)
        m_notice.showUnsaved();
    if (!m_retryPending) {
        m_retryPending = true;
        const QPointer<LinkStore> self(this);
        m_scheduler.after(kWriteRetry, [self] {
            if (!self)
                return;
            self->m_retryPending = false;
            if (self->m_unsaved)
                self->write(true);
        });
    }
}

QString LinkStore::unsavedMessage() const
{
    return QStringLiteral("The library could not be written (%1). The change is kept in memory, and Brambin keeps "
                          "trying to write it.")
        .arg(m_writeError);
}

void LinkStore::ConfirmingNotice::show(const QString& icon, const QString& text, Undo undo)
{
    if (m_store.writing())
        m_held.append({m_store.m_handed, icon, text, std::move(undo)});
    else if (m_store.unsaved())
        showUnsaved();
    else
        emit m_store.noticePosted(icon, text, undo);
}

void LinkStore::ConfirmingNotice::release(quint64 sequence, bool written)
{
    // When the write failed, its failure was shown instead (see noteWrite()) and the confirmations go.
    while (!m_held.isEmpty() && m_held.first().sequence <= sequence) {
        const Held held = m_held.takeFirst();
        if (written)
            emit m_store.noticePosted(held.icon, held.text, held.undo);
    }
}

void LinkStore::setLinks(QList<SavedLink> links)
{
    if (links == m_links)
        return;
    describe([](LinkChanges& changes) { changes.recordWhole(); });
    m_links = std::move(links);
    ++m_revision;
    notifyLinks();
}

bool LinkStore::editLink(const QUuid& id, const std::function<void(SavedLink&)>& edit, qsizetype near)
{
    const qsizetype index = indexOf(id, near);
    if (index < 0)
        return false;
    SavedLink link = m_links.at(index);
    edit(link);
    if (!(link == m_links.at(index))) {
        describe([&](LinkChanges& changes) { changes.recordEdited(index, m_links.at(index)); });
        letGoOfList();
        m_links[index] = std::move(link);
        ++m_revision;
        notifyLinks();
    }
    return true;
}

void LinkStore::editLinks(const std::function<bool(QList<SavedLink>&)>& edit)
{
    // Shares the list until the edit changes it; the comparison afterwards finds what the edit did.
    letGoOfList();
    const QList<SavedLink> before = m_links;
    if (edit(m_links)) {
        describe([&](LinkChanges& changes) { changes.recordDifference(before, m_links); });
        ++m_revision;
        notifyLinks();
    }
}

qsizetype LinkStore::removeLinks(const std::function<bool(const SavedLink&)>& which)
{
    // Unlike editLinks(), keeps no copy of the list to compare with: the list is not shared, so the links
    // after those that go only move up, where a change to a copy would copy every link. A look that finds none to
    // take leaves the shares of work off this thread be, as the purge at every start mostly does.
    if (std::none_of(m_links.cbegin(), m_links.cend(), which))
        return 0;
    letGoOfList();
    const qsizetype removed = m_links.removeIf(which);
    if (removed > 0) {
        describe([](LinkChanges& changes) { changes.recordWhole(); });
        ++m_revision;
        notifyLinks();
    }
    return removed;
}

void LinkStore::prependLink(const SavedLink& link)
{
    describe([this](LinkChanges& changes) { changes.recordAdded(1, 0, m_links.size() + 1); });
    letGoOfList();
    m_links.prepend(link);
    ++m_revision;
    notifyLinks();
}

void LinkStore::letGoOfList()
{
    m_searchText.letGo();
    m_sortKeys.letGo();
}

void LinkStore::describe(const std::function<void(LinkChanges&)>& record)
{
    for (LinkChanges* changes : {&m_changes, &m_unwritten}) {
        changes->begin(m_revision);
        record(*changes);
    }
    m_addresses->record(record, m_revision);
    if (!m_folderTally.made())
        return;
    m_untallied.begin(m_revision);
    record(m_untallied);
    // A long run of edits nobody asks the folder names between is cheaper to count again than to keep.
    if (m_untallied.edited().size() > kUntalliedEdits) {
        m_folderTally.forget();
        m_untallied = {};
    }
}

QList<qsizetype> LinkStore::linksToCompare(bool& everything) const
{
    everything = m_unwritten.whole() || m_repeatedIds;
    QList<qsizetype> named;
    if (everything)
        return named;
    const qsizetype size = m_links.size();
    for (qsizetype i = 0; i < m_unwritten.addedFront(); ++i)
        named.append(i);
    for (qsizetype i = size - m_unwritten.addedBack(); i < size; ++i)
        named.append(i);
    // A link added under an id that is known already repeats it: only the whole walk tells the two apart.
    everything =
        std::any_of(named.cbegin(), named.cend(), [this](qsizetype i) { return m_saved.contains(m_links.at(i).id); });
    for (const LinkChanges::Edited& edited : m_unwritten.edited())
        named.append(edited.position);
    return named;
}

const LinkChanges& LinkStore::changes() const
{
    static const LinkChanges kWhole = [] {
        LinkChanges whole;
        whole.begin(0);
        whole.recordWhole();
        whole.end(std::numeric_limits<quint64>::max());
        return whole;
    }();
    return m_heard ? *m_heard : kWhole;
}

void LinkStore::announceLinks()
{
    LinkChanges changes = std::exchange(m_changes, {});
    changes.end(m_revision);
    m_searchText.follow(changes);
    m_sortKeys.follow(changes, m_links);
    const LinkChanges* outer = std::exchange(m_heard, &changes);
    emit linksChanged();
    m_heard = outer;
}

void LinkStore::endChange()
{
    // Observers hear of the change once it is written, so one that reacts by changing the library again
    // starts a change of its own.
    if (--m_changing == 0 && m_notifyPending) {
        m_notifyPending = false;
        announceLinks();
    }
}

bool LinkStore::changeWith(const std::function<bool(Edit&)>& edit)
{
    ++m_changing;
    Edit e(*this);
    const bool written = edit(e) ? write(false) : true;
    endChange();
    return written;
}

void LinkStore::changeSoon(const std::function<void(Edit&)>& edit)
{
    ++m_changing;
    Edit e(*this);
    edit(e);
    m_writeSoon = true;
    // Observers hear of a burst with its write, once, instead of after each of its changes; links added or
    // moved are heard at once, since followers find links by their place in the list.
    if (!m_changes.movesLinks())
        m_notifyHeld |= std::exchange(m_notifyPending, false);
    endChange();
    // A writer of its own takes the burst as soon as it is free; what comes while it writes goes with the
    // next write (see written()).
    if (m_writeInBackground) {
        if (!writing())
            flushAfter(std::chrono::milliseconds(0));
        return;
    }
    flushAfter(kWriteDelay);
}

void LinkStore::flushAfter(std::chrono::milliseconds delay)
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    const QPointer<LinkStore> self(this);
    m_scheduler.after(delay, [self] {
        if (!self)
            return;
        self->m_flushScheduled = false;
        self->flush();
    });
}

void LinkStore::flush()
{
    if (m_writeSoon)
        changeWith([](Edit&) { return true; });
}

void LinkStore::notifyLinks()
{
    if (m_changing > 0)
        m_notifyPending = true;
    else
        announceLinks();
}

void LinkStore::setSnapshot(const SavedLink& link)
{
    m_saved.set(link);
    m_replaced.insert(link.id);
}

void LinkStore::setSnapshot(const SavedLink& link, const LibrarySnapshot::Digest& digest)
{
    m_saved.set(link, digest);
    m_replaced.insert(link.id);
}

void LinkStore::dropSnapshot(const QUuid& id)
{
    m_saved.drop(id);
    m_replaced.insert(id);
}

const SavedLink* LinkStore::find(const QUuid& id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? nullptr : &m_links.at(index);
}

bool LinkStore::mayHoldAddress(const QString& url) const
{
    return m_addresses->mayHold(url, m_links);
}

qsizetype LinkStore::indexOf(const QUuid& id, qsizetype near) const
{
    const qsizetype size = m_links.size();
    near = std::clamp<qsizetype>(near, 0, size);
    for (qsizetype after = near, before = near - 1; after < size || before >= 0; ++after, --before) {
        if (after < size && m_links.at(after).id == id)
            return after;
        if (before >= 0 && m_links.at(before).id == id)
            return before;
    }
    return -1;
}

void LinkStore::view(SavedLink link)
{
    emit viewRequested(link.id);
}
