#include "store/LibraryWriter.h"

#include "store/FrontRoom.h"

#include <QDebug>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <type_traits>
#include <utility>

struct LibraryWriter::Fold
{
    // Handed over by the writer's thread.
    QString linksPath;
    std::shared_ptr<AppendTurns> turns; // the journal's
    quint64 through = 0;                // the journal's last record the list holds
    quint64 replaces = 0;               // m_replaces when the fold began
    QList<QUuid> ids;
    QHash<QUuid, QByteArray> journaled;
    LibraryPieces pieces;
    QFile old; // links.json as it stood, mapped in `file`; opened by the writer's thread, closed by dispose()
    QByteArray file;
    // Answered by the fold's thread.
    std::optional<LibraryFiles::Aside> aside;
    LibraryPieces written; // where each id's bytes stand in the new file
    bool wantsList = false;
    QString error;
};

LibraryWriter::LibraryWriter(LibraryFiles files, LibraryPieces pieces, QHash<QUuid, QByteArray> journaled,
                             QList<QUuid> order, Done done)
    : m_files(std::move(files)), m_pieces(std::move(pieces)), m_journaled(std::move(journaled)),
      m_order(std::move(order)), m_done(std::move(done))
{
    m_allBytes = std::all_of(m_order.cbegin(), m_order.cend(),
                             [this](const QUuid& id) { return m_journaled.contains(id) || m_pieces.contains(id); });
    settleKnown(m_order);
}

bool LibraryWriter::known(const QUuid& id) const
{
    return (m_journaled.contains(id) || m_pieces.contains(id)) && !m_gone.contains(id);
}

void LibraryWriter::settleKnown(const QList<QUuid>& ids)
{
    m_gone.clear();
    const QSet<QUuid> distinct(ids.cbegin(), ids.cend());
    m_repeats = distinct.size() != ids.size();
    // Without every id's bytes the journal takes nothing, and nothing asks what is known.
    if (!m_allBytes)
        return;
    // Every id of the order has journaled bytes or a piece: when there are no more of those than ids, no other id
    // has either.
    if (m_pieces.size() + m_journaled.size() == distinct.size())
        return;
    m_pieces.forEachId([&](const QUuid& id) {
        if (!distinct.contains(id))
            m_gone.insert(id);
    });
    for (auto it = m_journaled.cbegin(); it != m_journaled.cend(); ++it) {
        if (!distinct.contains(it.key()))
            m_gone.insert(it.key());
    }
}

LibraryWriter::~LibraryWriter()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Nobody is left to tell.
    m_stale = {};
    m_foldStep = {};
    // Once links.json holds everything, the journal has nothing to add.
    if (fold())
        m_files.journal().remove();
    if (m_disposer.joinable())
        m_disposer.join();
}

void LibraryWriter::startThread()
{
    if (!m_thread.joinable()) {
        m_threaded = true;
        m_thread = std::thread([this] { run(); });
    }
}

void LibraryWriter::hand(Job job)
{
    if (!m_threaded) {
        const Result result = write(job);
        m_done(result);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting)
            merge(job, std::move(*m_waiting));
        m_waiting = std::move(job);
    }
    m_wake.notify_all();
}

bool LibraryWriter::finish()
{
    if (!m_threaded)
        return fold();
    std::unique_lock lock(m_mutex);
    m_foldWanted = true;
    m_wake.notify_all();
    m_wake.wait(lock, [this] { return !m_waiting && !m_busy && !m_foldWanted; });
    return !m_foldFailed;
}

void LibraryWriter::merge(Job& later, Job earlier)
{
    if (later.added) {
        // The ids the later job adds come on top of the earlier's list, or of what the earlier added.
        if (earlier.added) {
            later.front.append(earlier.front);
            earlier.back.append(later.back);
            later.back = std::move(earlier.back);
        } else {
            QList<QUuid> ids = std::move(later.front);
            ids.append(earlier.byIds ? earlier.ids : SavedLink::idsOf(earlier.links));
            ids.append(later.back);
            later.ids = std::move(ids);
            later.added = false;
            later.front = {};
            later.back = {};
        }
    }
    // The later job's values are the newer; the earlier's changes it does not carry come along.
    if (later.byIds) {
        const auto carry = [&later](const SavedLink& link) {
            if (!later.values.contains(link.id))
                later.values.insert(link.id, link);
        };
        if (earlier.byIds) {
            for (const SavedLink& link : std::as_const(earlier.values))
                carry(link);
        } else {
            for (const SavedLink& link : std::as_const(earlier.links)) {
                if (earlier.changed.contains(link.id))
                    carry(link);
            }
        }
    }
    later.changed.unite(earlier.changed);
    // Deletion records are handed whole whenever they changed, so a later job without them has the same.
    if (!later.tombstones)
        later.tombstones = std::move(earlier.tombstones);
}

bool LibraryWriter::readyJournal()
{
    LibraryJournal& journal = m_files.journal();
    if (journal.live())
        return true;
    // A journal that failed may hold records links.json lacks: only a replace may start another.
    const std::optional<LibraryJournal::Base> base = journal.records() > 0 ? std::nullopt : m_files.base();
    return base && journal.begin(*base);
}

void LibraryWriter::run()
{
    // Done now, while the library is new and quiet, so that the first write does no more than a later one:
    // beginning a journal, and room for new links' ids in a list of the writer's own.
    if (m_allBytes)
        readyJournal();
    makeFrontRoom(m_order);
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto ready = [this] { return m_waiting || m_stopping || m_foldWanted || m_folded; };
        // The journal is read on this thread only, while it runs. A fold that failed is tried again less often;
        // one under way says when it is done.
        bool quiet = false;
        if (m_files.journal().records() > 0 && !m_fold)
            quiet = !m_wake.wait_for(lock, m_foldFailed ? kFoldRetry : kQuiet, ready);
        else
            m_wake.wait(lock, ready);
        std::optional<Job> job = std::exchange(m_waiting, std::nullopt);
        const bool foldWanted = std::exchange(m_foldWanted, false);
        const bool folded = m_folded;
        const bool stopping = m_stopping && !job;
        m_busy = true;
        lock.unlock();
        if (job) {
            const Result result = write(*job);
            job.reset();
            m_done(result);
        }
        // A fold under way ends once its file is written, or at once when everything must be in links.json. On
        // the way out nobody is left to tell of it: the destructor folds anew.
        if (m_fold && stopping)
            dropFold();
        else if (m_fold && (folded || foldWanted))
            finishFold();
        if (!stopping) {
            // A journal grown past its size is folded, unless folding fails: then every fold would encode the
            // library in vain, so the attempts are spaced out, writes or not.
            const LibraryJournal& journal = m_files.journal();
            const bool grown =
                journal.size() - m_foldedBytes >= kFoldBytes || journal.records() - m_foldedRecords >= kFoldRecords;
            const bool due = std::chrono::steady_clock::now() - m_foldTried >= kFoldRetry;
            if (foldWanted)
                fold();
            else if (quiet && (m_compactDue || m_leftovers))
                compactJournal();
            else if (!m_fold && (quiet || (m_foldFailed ? due && journal.records() > 0 : grown)))
                beginFold();
        }
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
        if (stopping)
            return; // the destructor folds what is left
    }
}

void LibraryWriter::compactJournal()
{
    const std::optional<LibraryJournal::Rebase> due = std::exchange(m_compactDue, std::nullopt);
    m_foldedRecords = 0;
    m_foldedBytes = 0;
    if (m_leftovers)
        dispose(std::move(m_leftovers));
    if (due && m_files.journal().compact(due->file, due->through) && m_foldStep)
        m_foldStep(FoldStep::Compacted);
}

void LibraryWriter::beginFold()
{
    compactJournal();
    LibraryJournal& journal = m_files.journal();
    if (journal.records() == 0) {
        m_foldFailed = false;
        return;
    }
    // Without every link's bytes, or a journal to name the new file in, the fold is the writer's own.
    if (!m_allBytes || !journal.live()) {
        fold();
        return;
    }
    m_foldTried = std::chrono::steady_clock::now();
    auto next = std::make_unique<Fold>();
    next->linksPath = m_files.linksPath();
    next->turns = journal.turns();
    next->through = journal.lastSequence();
    next->replaces = m_replaces;
    // The fold reads the order as it stands, shared, not copied: a copy of a million ids held up the save that
    // came next. Until the fold is done, new ids wait beside it (m_heldFront, m_heldBack). The rest is shared
    // too: the fold's thread copies the journaled bytes, which this thread goes on changing, and this thread
    // leaves the pieces as they are until the fold is done.
    settleOrder();
    next->ids = m_order;
    m_orderLent = true;
    next->journaled = m_journaled;
    next->pieces = m_pieces;
    if (!m_pieces.isEmpty())
        next->file = m_files.mapLinksFile(next->old);
    m_journaledNow.clear();
    m_fold = std::move(next);
    m_folder = std::thread([this, fold = m_fold.get()] {
        writeFold(*fold, [this] {
            if (m_foldStep)
                m_foldStep(FoldStep::SliceSynced);
        });
        if (fold->aside && m_foldStep)
            m_foldStep(FoldStep::WrittenAside);
        {
            std::lock_guard lock(m_mutex);
            m_folded = true;
        }
        m_wake.notify_all();
    });
}

void LibraryWriter::writeFold(Fold& fold, const std::function<void()>& synced)
{
    fold.journaled.detach();
    // The old file's pages stay resident while it is mapped, a library's worth of them read through once the
    // fold has run: mapped until its leftovers are disposed of, a fold of a million links doubled what the
    // application held. Only the mapping goes; the file stays open until then (see finishFold()). Declared before
    // the bytes read from it, so that they are gone first.
    const auto unmapped = qScopeGuard([&fold] {
        if (const QByteArray mapped = std::exchange(fold.file, {}); !mapped.isNull() && fold.old.isOpen())
            fold.old.unmap(reinterpret_cast<uchar*>(const_cast<char*>(mapped.constData())));
    });
    const qsizetype count = fold.ids.size();
    QList<QByteArray> bytes(count);
    QList<quint64> checks(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        const QUuid& id = fold.ids.at(i);
        if (const auto journaled = fold.journaled.constFind(id); journaled != fold.journaled.cend()) {
            bytes[i] = *journaled;
            checks[i] = LibraryCodec::check(bytes.at(i));
            continue;
        }
        if (const std::optional<LibraryFiles::Piece> piece = fold.pieces.find(id)) {
            bytes[i] = LibraryFiles::pieceOf(fold.file, *piece);
            checks[i] = piece->check;
        }
        if (bytes.at(i).isNull()) {
            // Its bytes are not in the file as it stands: the whole list is wanted.
            fold.wantsList = true;
            return;
        }
    }
    fold.aside = LibraryFiles::writeLinksAside(fold.linksPath, bytes, *fold.turns, fold.error, synced);
    if (!fold.aside)
        return;
    fold.written.reserve(count);
    qint64 offset = LibraryCodec::kFirstLinkAt;
    QList<qint64> offsets(count);
    for (qsizetype i = 0; i < count; ++i) {
        offsets[i] = offset;
        offset += bytes.at(i).size() + LibraryCodec::kBetweenLinks;
    }
    // Backwards, so that the first record of a repeated id is the one that stays.
    for (qsizetype i = count - 1; i >= 0; --i)
        fold.written.insert(fold.ids.at(i), LibraryFiles::Piece{offsets.at(i), bytes.at(i).size(), checks.at(i)});
}

std::unique_ptr<LibraryWriter::Fold> LibraryWriter::joinFold()
{
    m_folder.join();
    {
        std::lock_guard lock(m_mutex);
        m_folded = false;
    }
    // The order is this thread's alone again: the ids held beside it join it.
    m_fold->ids = {};
    m_orderLent = false;
    settleOrder();
    return std::move(m_fold);
}

qsizetype LibraryWriter::orderSize() const
{
    return m_heldFront.size() + m_order.size() + m_heldBack.size();
}

bool LibraryWriter::orderIsAt(const QList<QUuid>& next, qsizetype from) const
{
    if (from < 0 || next.size() - from < orderSize())
        return false;
    // Byte by byte: a million ids are compared on every save, and a QUuid is its sixteen bytes.
    static_assert(sizeof(QUuid) == 16 && std::has_unique_object_representations_v<QUuid>);
    const QUuid* at = next.constData() + from;
    for (const QList<QUuid>* part : {&m_heldFront, &m_order, &m_heldBack}) {
        if (!part->isEmpty() && std::memcmp(part->constData(), at, size_t(part->size()) * sizeof(QUuid)) != 0)
            return false;
        at += part->size();
    }
    return true;
}

void LibraryWriter::settleOrder()
{
    if (m_fold && m_orderLent) {
        // The fold still reads the order: this thread goes on with a copy of its own.
        QList<QUuid> own;
        own.reserve(orderSize());
        own.append(m_heldFront);
        own.append(m_order);
        own.append(m_heldBack);
        m_order = std::move(own);
        m_orderLent = false;
    } else {
        for (qsizetype i = m_heldFront.size() - 1; i >= 0; --i)
            m_order.prepend(m_heldFront.at(i));
        m_order.append(m_heldBack);
    }
    m_heldFront.clear();
    m_heldBack.clear();
}

void LibraryWriter::dispose(std::unique_ptr<Fold> done)
{
    if (m_disposer.joinable())
        m_disposer.join();
    m_disposer = std::thread([done = std::move(done)]() mutable {
        done.reset();
#if defined(__GLIBC__)
        // A fold's tables of a library's size are made and let go of on threads of their own, each fold's in
        // whichever of the allocator's arenas its threads got: what they leave free the allocator keeps, and
        // over a day of saves into a million links that came to as much again as the library.
        malloc_trim(0);
#endif
    });
}

void LibraryWriter::dropFold()
{
    const std::unique_ptr<Fold> done = joinFold();
    m_journaledNow.clear();
    if (done->aside)
        QFile::remove(done->aside->path);
}

void LibraryWriter::writeWaiting()
{
    std::optional<Job> job;
    {
        std::lock_guard lock(m_mutex);
        job = std::exchange(m_waiting, std::nullopt);
    }
    if (!job)
        return;
    const Result result = write(*job);
    job.reset();
    m_done(result);
}

void LibraryWriter::finishFold()
{
    std::unique_ptr<Fold> done = joinFold();
    // Saves handed meanwhile are written between the steps below, each of which syncs the disk once or twice, so
    // that none waits for all of them; the ids they journal stay journaled.
    m_foldEnding = true;
    const auto ended = qScopeGuard([this] {
        m_foldEnding = false;
        m_journaledNow.clear();
    });
    const auto between = [this, &done] {
        writeWaiting();
        return done->replaces == m_replaces;
    };
    LibraryJournal& journal = m_files.journal();
    const auto tell = [this](FoldStep step) {
        if (m_foldStep)
            m_foldStep(step);
    };
    // Whatever the outcome, the fold's leftovers go on a thread of their own (see dispose()); once its file is in
    // place, at the next quiet moment, as letting go of the old file slows the disk's syncs meanwhile.
    const auto leftovers = qScopeGuard([this, &done] {
        if (m_compactDue)
            m_leftovers = std::move(done);
        else
            dispose(std::move(done));
    });
    Result result;
    result.wantsList = done->wantsList;
    result.error = done->error;
    // links.json replaced since the fold began holds more than the fold's file.
    if (done->replaces != m_replaces) {
        if (done->aside)
            QFile::remove(done->aside->path);
        return;
    }
    if (done->aside) {
        // Named in the journal before it takes links.json's place: a crash after the rename then finds the
        // changes the file lacks after that record, and one before it replays every change over the old file.
        bool durable = false;
        const bool rebased = journal.rebase(done->aside->base, done->through);
        if (rebased)
            tell(FoldStep::Rebased);
        // links.json replaced by a save meanwhile holds more than the fold's file.
        if (rebased && !between()) {
            QFile::remove(done->aside->path);
            return;
        }
        if (!rebased) {
            result.error = journal.lastError();
        } else if (!m_files.installLinks(*done->aside, durable)) {
            result.error = m_files.lastError();
        } else {
            tell(FoldStep::Installed);
            m_pieces = std::move(done->written);
            // The links the journal took since stay journaled; the others are in the new file.
            for (auto it = m_journaled.begin(); it != m_journaled.end();)
                it = m_journaledNow.contains(it.key()) ? std::next(it) : m_journaled.erase(it);
            // Ids taken out before the fold began have no piece in the new file; those taken out since still do.
            m_gone.removeIf([this](const QUuid& id) { return !m_pieces.contains(id); });
            m_foldFailed = false;
            if (std::exchange(m_stalePending, false) && m_stale)
                m_stale(std::nullopt);
            // Unless the rename is durable, the journal keeps what the old file would need. It reads the same
            // over the new file either way: its compaction, which syncs the disk twice, waits for a quiet moment
            // so that no save waits for it, and the records the new file holds no longer count towards a fold.
            if (durable)
                m_compactDue = LibraryJournal::Rebase{done->aside->base, done->through};
            m_foldedRecords = journal.records();
            m_foldedBytes = journal.size();
            return;
        }
        QFile::remove(done->aside->path);
    }
    foldFailed(result);
}

LibraryWriter::Result LibraryWriter::write(Job& job)
{
    Result result;
    result.sequence = job.sequence;
    job.changed.unite(m_unwritten);
    if (job.added && m_orderBehind) {
        // The ids it adds follow a list this writer never wrote: the whole list is wanted.
        result.wantsList = true;
        result.tombstonesWritten = !job.tombstones;
        m_unwritten = std::move(job.changed);
        return result;
    }
    // A job whose list is not written leaves this order behind the store's.
    const auto behind = qScopeGuard([this, &result] { m_orderBehind = !result.linksWritten; });
    // While links.json cannot be replaced the journal holds every change; past its limit it takes no more, and
    // each write tries the replace itself, failing as it fails.
    const LibraryJournal& taken = m_files.journal();
    const bool full = m_foldFailed && taken.records() > 0 && taken.size() >= m_journalLimit;
    if (m_threaded && !full && journal(job, result))
        return result;
    result = replace(job);
    if (full && !result.linksWritten && !result.wantsList)
        result.error =
            QStringLiteral("links.json could not be replaced and its journal is full (%1)").arg(result.error);
    return result;
}

// The new list as links.json and the journal hold the old one changed: some links gone, new links before and after
// the others, which keep their order. Nothing when the change is of another kind.
std::optional<LibraryWriter::Shape> LibraryWriter::shapeOf(const QList<QUuid>& next)
{
    const qsizetype old = orderSize();
    Shape shape;
    bool found = false;
    if (next.size() >= old) {
        const qsizetype added = next.size() - old;
        if (orderIsAt(next, added)) {
            shape.front = added;
            found = true;
        } else if (orderIsAt(next, 0)) {
            shape.back = added;
            found = true;
        }
    }
    if (found) {
        QSet<QUuid> added;
        for (qsizetype i = 0; i < shape.front; ++i) {
            if (known(next.at(i)) || added.contains(next.at(i)))
                return std::nullopt;
            added.insert(next.at(i));
        }
        for (qsizetype i = next.size() - shape.back; i < next.size(); ++i) {
            if (known(next.at(i)) || added.contains(next.at(i)))
                return std::nullopt;
            added.insert(next.at(i));
        }
        return shape;
    }
    const QSet<QUuid> nextIds(next.cbegin(), next.cend());
    if (nextIds.size() != next.size())
        return std::nullopt;
    // Links taken out are rare: the order is walked whole.
    settleOrder();
    while (shape.front < next.size() && !known(next.at(shape.front)))
        ++shape.front;
    while (shape.back < next.size() - shape.front && !known(next.at(next.size() - 1 - shape.back)))
        ++shape.back;
    const qsizetype end = next.size() - shape.back;
    qsizetype at = shape.front;
    for (const QUuid& id : m_order) {
        if (!nextIds.contains(id)) {
            shape.removed.append(id);
            continue;
        }
        if (at >= end || next.at(at) != id)
            return std::nullopt;
        ++at;
    }
    if (at != end)
        return std::nullopt; // a new link among the others
    return shape;
}

std::optional<LibraryWriter::Shape> LibraryWriter::shapeOfAdded(const Job& job) const
{
    QSet<QUuid> added;
    for (const QList<QUuid>* part : {&job.front, &job.back}) {
        for (const QUuid& id : *part) {
            if (known(id) || added.contains(id))
                return std::nullopt;
            added.insert(id);
        }
    }
    return Shape{job.front.size(), job.back.size(), {}};
}

QList<QUuid> LibraryWriter::idsOf(const Job& job)
{
    if (!job.byIds)
        return SavedLink::idsOf(job.links);
    if (!job.added)
        return job.ids;
    settleOrder();
    QList<QUuid> ids;
    ids.reserve(job.front.size() + m_order.size() + job.back.size());
    ids.append(job.front);
    ids.append(m_order);
    ids.append(job.back);
    return ids;
}

bool LibraryWriter::journal(Job& job, Result& result)
{
    // A list with a repeated id, or links whose bytes are not all at hand, go to links.json whole.
    if (!m_allBytes || m_repeats)
        return false;
    if (!readyJournal())
        return false;
    LibraryJournal& journal = m_files.journal();
    // The ids put at the front and back, and where the whole list has them.
    QList<QUuid> front;
    QList<QUuid> back;
    qsizetype backAt = 0;
    std::optional<Shape> shape;
    if (job.added) {
        shape = shapeOfAdded(job);
        front = job.front;
        back = job.back;
    } else {
        const QList<QUuid> ids = job.byIds ? job.ids : SavedLink::idsOf(job.links);
        shape = shapeOf(ids);
        if (shape) {
            front = ids.first(shape->front);
            back = ids.last(shape->back);
            backAt = ids.size() - shape->back;
        }
    }
    if (!shape)
        return false;

    QHash<QUuid, qsizetype> listed; // of the changed links, when the job holds the whole list
    if (!job.byIds) {
        for (qsizetype i = 0; i < job.links.size(); ++i) {
            if (job.changed.contains(job.links.at(i).id))
                listed.insert(job.links.at(i).id, i);
        }
    }
    bool missing = false;
    const auto encoded = [&](const QUuid& id, qsizetype at) {
        if (!job.byIds)
            return LibraryCodec::encodeLink(job.links.at(at < 0 ? listed.value(id) : at));
        const auto value = job.values.constFind(id);
        if (value == job.values.cend()) {
            missing = true;
            return QByteArray();
        }
        return LibraryCodec::encodeLink(*value);
    };
    const QSet<QUuid> removed(shape->removed.cbegin(), shape->removed.cend());
    LibraryJournal::Group group;
    group.removed = shape->removed;
    QList<QUuid> edited;
    for (const QUuid& id : std::as_const(job.changed)) {
        // Changed ids that are not in the list (gone, or dropped from elsewhere) leave with `removed`.
        if (known(id) && !removed.contains(id) && (job.byIds || listed.contains(id))) {
            edited.append(id);
            group.edited.append(encoded(id, -1));
        }
    }
    for (qsizetype i = 0; i < front.size(); ++i)
        group.front.append(encoded(front.at(i), i));
    for (qsizetype i = 0; i < back.size(); ++i)
        group.back.append(encoded(back.at(i), backAt + i));
    // The store's list need no longer stay as it was handed.
    job.links = {};
    job.values = {};
    if (missing) {
        // Some link's bytes are not at hand: the whole list is wanted.
        result.wantsList = true;
        result.tombstonesWritten = !job.tombstones;
        m_unwritten = std::move(job.changed);
        return true;
    }

    result.linksWritten = journal.append(group);
    if (!result.linksWritten) {
        result.error = journal.lastError();
        m_unwritten = std::move(job.changed);
    } else {
        m_unwritten.clear();
        if (!removed.isEmpty()) {
            settleOrder();
            m_order.removeIf([&removed](const QUuid& id) { return removed.contains(id); });
            // Their pieces stay: a fold under way shares them, and a piece serves only an id in the list.
            for (const QUuid& id : std::as_const(group.removed)) {
                m_gone.insert(id);
                m_journaled.remove(id);
                m_journaledNow.remove(id);
            }
        }
        // While the fold reads the order, new ids wait beside it.
        QList<QUuid>& orderFront = m_orderLent ? m_heldFront : m_order;
        QList<QUuid>& orderBack = m_orderLent ? m_heldBack : m_order;
        for (qsizetype i = front.size() - 1; i >= 0; --i)
            orderFront.prepend(front.at(i));
        orderBack.append(back);
        const auto journaled = [this](const QUuid& id, const QByteArray& bytes) {
            m_journaled.insert(id, bytes);
            if (m_fold || m_foldEnding)
                m_journaledNow.insert(id);
        };
        for (qsizetype i = 0; i < edited.size(); ++i)
            journaled(edited.at(i), group.edited.at(i));
        for (qsizetype i = 0; i < front.size(); ++i) {
            m_gone.remove(front.at(i));
            journaled(front.at(i), group.front.at(i));
        }
        for (qsizetype i = 0; i < back.size(); ++i) {
            m_gone.remove(back.at(i));
            journaled(back.at(i), group.back.at(i));
        }
    }
    writeTombstones(job, result);
    return true;
}

void LibraryWriter::writeTombstones(const Job& job, Result& result)
{
    if (!job.tombstones)
        return;
    result.tombstonesWritten = m_files.writeTombstones(*job.tombstones);
    if (!result.tombstonesWritten && result.error.isEmpty())
        result.error = m_files.lastError();
}

bool LibraryWriter::fold()
{
    compactJournal();
    if (m_files.journal().records() == 0) {
        m_foldFailed = false;
        return true; // links.json holds everything
    }
    m_foldTried = std::chrono::steady_clock::now();
    settleOrder();
    Job job;
    job.byIds = true;
    job.ids = m_order;
    // What a failed write left out is the store's to hand again, not the fold's.
    const QSet<QUuid> unwritten = std::exchange(m_unwritten, {});
    const Result result = replace(job);
    m_unwritten = unwritten;
    if (result.linksWritten)
        return true;
    foldFailed(result);
    return false;
}

void LibraryWriter::foldFailed(const Result& result)
{
    if (result.wantsList) {
        // links.json is not the file it was (changed from elsewhere): the next write takes the whole list.
        m_pieces.clear();
        m_allBytes = false;
    }
    // Wanting the whole list is no failure of the disk (an earlier failed write, already told, or another
    // program's file); only a write that failed is said to have failed.
    if (!m_foldFailed && !result.wantsList)
        qWarning().noquote() << QStringLiteral("Brambin: could not write the library: ") + result.error;
    m_foldFailed = true;
    if (!result.wantsList && !m_stalePending && m_stale) {
        m_stalePending = true;
        m_stale(result.error);
    }
}

LibraryWriter::Result LibraryWriter::replace(Job& job)
{
    Result result;
    result.sequence = job.sequence;

    // An unchanged link's bytes come from the file as it stands, when they are still there; every other record is
    // encoded. Slices of the mapped file and fresh bytes alike stay put until the write is done.
    QFile old;
    const QByteArray file = m_pieces.isEmpty() ? QByteArray() : m_files.mapLinksFile(old);
    const QList<QUuid> ids = idsOf(job);
    const qsizetype count = ids.size();
    QList<QByteArray> bytes(count);
    QList<quint64> checks(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        const QUuid& id = ids.at(i);
        if (!job.changed.contains(id)) {
            if (const auto journaled = m_journaled.constFind(id); journaled != m_journaled.cend()) {
                bytes[i] = *journaled;
                checks[i] = LibraryCodec::check(bytes.at(i));
            }
        }
        if (bytes.at(i).isNull() && !file.isNull() && !job.changed.contains(id)) {
            if (const std::optional<LibraryFiles::Piece> piece = m_pieces.find(id)) {
                bytes[i] = LibraryFiles::pieceOf(file, *piece);
                checks[i] = piece->check;
            }
        }
        if (!bytes.at(i).isNull())
            continue;
        const SavedLink* link = job.byIds ? nullptr : &job.links.at(i);
        if (job.byIds) {
            const auto value = job.values.constFind(id);
            if (value == job.values.cend()) {
                // Its bytes are not in the file as it stands: the whole list is wanted.
                result.wantsList = true;
                result.tombstonesWritten = !job.tombstones;
                m_unwritten = std::move(job.changed);
                return result;
            }
            link = &*value;
        }
        bytes[i] = LibraryCodec::encodeLink(*link);
        checks[i] = LibraryCodec::check(bytes.at(i));
    }
    // The store's list need no longer stay as it was handed.
    job.links = {};
    job.values = {};

    result.linksWritten = m_files.writeLinks(bytes);
    if (!result.linksWritten) {
        result.error = m_files.lastError();
        // The file holds what it held before: the changes it lacks are encoded by the next write.
        m_unwritten = std::move(job.changed);
    } else {
        m_unwritten.clear();
        QList<qint64> offsets(count);
        qint64 offset = LibraryCodec::kFirstLinkAt;
        for (qsizetype i = 0; i < count; ++i) {
            offsets[i] = offset;
            offset += bytes.at(i).size() + LibraryCodec::kBetweenLinks;
        }
        // Updated in place, so that each write does not leave a second table behind in memory. The pieces of
        // links that went stay until they are many: a piece is used only where the file still holds its bytes.
        if (m_pieces.size() > count + count / 8)
            m_pieces.clear();
        m_pieces.reserve(count);
        // Backwards, so that the first record of a repeated id is the one that stays.
        for (qsizetype i = count - 1; i >= 0; --i)
            m_pieces.insert(ids.at(i), LibraryFiles::Piece{offsets.at(i), bytes.at(i).size(), checks.at(i)});
        m_journaled.clear();
        m_heldFront.clear();
        m_heldBack.clear();
        m_orderLent = false;
        m_order = ids;
        m_order.detach(); // so that the store's next edit of its ids does not copy them on its thread
        m_allBytes = true;
        settleKnown(ids);
        m_foldFailed = false;
        ++m_replaces;
        if (std::exchange(m_stalePending, false) && m_stale)
            m_stale(std::nullopt);
    }
    old.close();
    if (result.linksWritten) {
        // links.json holds everything now. A fresh journal builds on it; failing that, the old one must go, lest
        // it be taken for a journal on this file.
        m_compactDue.reset();
        m_foldedRecords = 0;
        m_foldedBytes = 0;
        if (m_leftovers)
            dispose(std::move(m_leftovers));
        LibraryJournal& journal = m_files.journal();
        const std::optional<LibraryJournal::Base> base = m_threaded ? m_files.base() : std::nullopt;
        if (!base || !journal.begin(*base))
            journal.remove();
    }

    writeTombstones(job, result);
    return result;
}
