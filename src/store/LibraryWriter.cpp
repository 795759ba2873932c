#include "store/LibraryWriter.h"

#include <QFile>
#include <utility>

LibraryWriter::LibraryWriter(LibraryFiles files, QHash<QUuid, LibraryFiles::Piece> pieces, Done done)
    : m_files(std::move(files)), m_pieces(std::move(pieces)), m_done(std::move(done))
{}

LibraryWriter::~LibraryWriter()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void LibraryWriter::startThread()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void LibraryWriter::hand(Job job)
{
    if (!m_thread.joinable()) {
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

void LibraryWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_waiting && !m_busy; });
}

void LibraryWriter::merge(Job& later, Job earlier)
{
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

void LibraryWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return; // stopping with nothing left to write
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        m_busy = true;
        lock.unlock();
        const Result result = write(job);
        job = {};
        m_done(result);
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
}

LibraryWriter::Result LibraryWriter::write(Job& job)
{
    Result result;
    result.sequence = job.sequence;
    job.changed.unite(m_unwritten);

    // An unchanged link's bytes come from the file as it stands, when they are still there; every other record is
    // encoded. Slices of the mapped file and fresh bytes alike stay put until the write is done.
    QFile old;
    const QByteArray file = m_pieces.isEmpty() ? QByteArray() : m_files.mapLinksFile(old);
    const qsizetype count = job.byIds ? job.ids.size() : job.links.size();
    QList<QByteArray> bytes(count);
    QList<quint64> checks(count, 0);
    QList<QUuid> ids = job.ids;
    if (!job.byIds) {
        ids.resize(count);
        for (qsizetype i = 0; i < count; ++i)
            ids[i] = job.links.at(i).id;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const QUuid& id = ids.at(i);
        if (!file.isNull() && !job.changed.contains(id)) {
            if (const auto piece = m_pieces.constFind(id); piece != m_pieces.cend()) {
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
        if (m_pieces.size() > count + count / 8) {
            m_pieces.clear();
            m_pieces.squeeze();
        }
        // Backwards, so that the first record of a repeated id is the one that stays.
        for (qsizetype i = count - 1; i >= 0; --i)
            m_pieces.insert(ids.at(i), LibraryFiles::Piece{offsets.at(i), bytes.at(i).size(), checks.at(i)});
    }
    old.close();

    if (job.tombstones) {
        result.tombstonesWritten = m_files.writeTombstones(*job.tombstones);
        if (!result.tombstonesWritten && result.error.isEmpty())
            result.error = m_files.lastError();
    }
    return result;
}
