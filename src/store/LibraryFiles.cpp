#include "store/LibraryFiles.h"

#include "base/SafeFile.h"
#include "store/DataFolderLock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Passes writes on to `file` and syncs it a slice at a time, letting the journal's appends (`turns`) go first. A
// sync makes the disk write out whatever it was handed before (on ext4 a journal commit waits for the data it
// carries, and the disk's cache flush for everything written to it), so a file of hundreds of megabytes written
// in one go, or even written out as it goes and synced at the end, holds up each of the journal's syncs meanwhile
// for as long as the disk takes over what it has not synced yet. Synced in slices, and never while an append is
// under way, the file leaves an append a slice at most to wait for.
class SyncedAsItGoes final : public QIODevice
{
public:
    SyncedAsItGoes(QFile& file, AppendTurns& turns, const std::function<void()>& synced)
        : m_file(file), m_turns(turns), m_synced(synced)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // The codec hands over a megabyte at a time: cut into slices here, so that each is synced on its own.
        for (qint64 done = 0; done < size;) {
            const qint64 piece = std::min(size - done, m_slice - m_unsynced);
            if (m_file.write(data + done, piece) != piece)
                return -1;
            done += piece;
            m_unsynced += piece;
            if (m_unsynced >= m_slice && !syncSlice())
                return -1;
        }
        return size;
    }

private:
    // An append that comes while a slice is synced waits for that slice, and a virtual disk that serves one request
    // at a time makes it wait for all of it. In slices of 64 KiB, saves made during the fold of a million links took
    // no longer than saves at the same pace with no fold; in slices of a megabyte, two to five times as long. But each
    // sync costs the fold a flush of the disk's cache, which a disk busy with other work makes slow (that fold took 17
    // seconds instead of 3 in the small slices): they are taken only while appends come.
    static constexpr qint64 kSlice = 1 << 16;
    static constexpr qint64 kQuietSlice = 1 << 20;
    static constexpr std::chrono::seconds kAppendsCome{1}; // an append ended less than this ago
    QFile& m_file;
    AppendTurns& m_turns;
    const std::function<void()>& m_synced;
    qint64 m_unsynced = 0; // bytes written since the last sync
    qint64 m_slice = sliceNow();

    qint64 sliceNow() const { return m_turns.appendedWithin(kAppendsCome) ? kSlice : kQuietSlice; }

    bool syncSlice()
    {
        if (!m_file.flush())
            return false;
        m_turns.waitForAppends();
        if (::fdatasync(m_file.handle()) != 0)
            return false;
        m_unsynced = 0;
        m_slice = sliceNow();
        if (m_synced)
            m_synced();
        return true;
    }
};

// Decodes the file at `path` with `decode`. Missing: nothing. Present but unreadable: nothing, and
// `unreadable` is set.
template <typename Decode>
auto readFile(const QString& path, bool& unreadable, Decode decode) -> decltype(decode(QByteArrayView()))
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    unreadable = true;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Mapping spares a copy of what can be a file of tens of megabytes; an empty file cannot be mapped.
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray read = mapped ? QByteArray() : file.readAll();
    auto result = mapped ? decode(QByteArrayView(mapped, size)) : decode(QByteArrayView(read));
    if (result)
        unreadable = false;
    return result;
}

bool writeFile(const QString& path, bool& unreadable, const std::function<bool(QIODevice&)>& fill, QString& error)
{
    if (unreadable) {
        if (!SafeFile::moveAside(path)) {
            error = QStringLiteral("the unreadable file %1 could not be moved aside").arg(path);
            return false;
        }
        unreadable = false;
    }
    return SafeFile::writeMarked(path, fill, &error);
}

} // namespace

void LibraryFiles::removeLeftovers(const DataFolderLock& lock) const
{
    if (!lock.held())
        return;
    const QDir folder = QFileInfo(m_linksPath).dir();
    const QStringList names = {QFileInfo(m_linksPath).fileName(), QFileInfo(m_syncStatePath).fileName(),
                               QFileInfo(m_journal.path()).fileName()};
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (std::none_of(names.cbegin(), names.cend(),
                         [&entry](const QString& name) { return SafeFile::isMarkedTemporary(entry, name); }))
            continue;
        const QString path = folder.filePath(entry);
        if (QFile::remove(path))
            qInfo().noquote() << "Brambin: removed the leftover of a write cut short:" << path;
        else
            qWarning().noquote() << "Brambin: could not remove the leftover file" << path;
    }
}

LibraryFiles::LibraryFiles(const QString& dataDir)
    : m_linksPath(QDir(dataDir).filePath(QStringLiteral("links.json"))),
      m_syncStatePath(QDir(dataDir).filePath(QStringLiteral("sync-state.json"))), m_journal(dataDir)
{}

std::optional<QList<SavedLink>> LibraryFiles::readLinks(QList<Piece>* pieces, QSet<QUuid>* journaled)
{
    QList<Piece> own;
    if (!pieces)
        pieces = &own;
    pieces->clear();
    std::optional<LibraryJournal::Contents> journal = m_journal.read();
    LibraryJournal::Base base;
    std::optional<QList<SavedLink>> read = readFile(m_linksPath, m_linksUnreadable, [&](QByteArrayView bytes) {
        QList<QByteArrayView> ranges;
        std::optional<QList<SavedLink>> decoded = LibraryCodec::decodeLinks(bytes, &ranges);
        if (!decoded)
            return decoded;
        m_linksSize = bytes.size();
        // Taken while the bytes are at hand: a journal read now or begun later names the file by it.
        base = {bytes.size(), LibraryCodec::check(bytes)};
        m_linksBase = base;
        pieces->reserve(ranges.size());
        for (const QByteArrayView range : std::as_const(ranges)) {
            if (range.isEmpty())
                pieces->append(LibraryFiles::Piece());
            else
                pieces->append(
                    LibraryFiles::Piece{range.data() - bytes.data(), range.size(), LibraryCodec::check(range)});
        }
        return decoded;
    });
    // A journal begun on another links.json, and whose rebases name none like this one, is stale: that file
    // replaced one holding all of it.
    const std::optional<quint64> after = journal && !m_linksUnreadable ? journal->appliesAfter(base) : std::nullopt;
    if (!after)
        return read;
    m_journal.resume(*journal);
    const auto applies = [&after](const LibraryJournal::Changes& changes) { return changes.sequence > *after; };
    if (std::none_of(journal->groups.cbegin(), journal->groups.cend(), applies))
        return read;
    QList<SavedLink> links = read.value_or(QList<SavedLink>());
    QSet<QUuid> touched;
    for (const LibraryJournal::Changes& changes : std::as_const(journal->groups)) {
        if (applies(changes))
            LibraryJournal::apply(changes, links, touched);
    }
    // The pieces follow the list by id; a link the journal touched has none.
    QHash<QUuid, Piece> byId;
    byId.reserve(pieces->size());
    for (qsizetype i = std::min(pieces->size(), read ? read->size() : 0) - 1; i >= 0; --i)
        byId.insert(read->at(i).id, pieces->at(i));
    pieces->resize(links.size());
    for (qsizetype i = 0; i < links.size(); ++i)
        (*pieces)[i] = touched.contains(links.at(i).id) ? Piece() : byId.value(links.at(i).id);
    if (journaled)
        journaled->unite(touched);
    return links;
}

std::optional<LibraryJournal::Base> LibraryFiles::base() const
{
    if (m_linksUnreadable)
        return std::nullopt;
    if (m_linksBase && m_linksBase->size == m_linksSize)
        return m_linksBase;
    QFile file;
    const QByteArray bytes = mapLinksFile(file);
    if (!bytes.isNull())
        return LibraryJournal::Base{bytes.size(), LibraryCodec::check(bytes)};
    if (!QFile::exists(m_linksPath))
        return LibraryJournal::Base{};
    return std::nullopt;
}

QByteArray LibraryFiles::mapLinksFile(QFile& file) const
{
    file.setFileName(m_linksPath);
    if (m_linksSize <= 0 || !file.open(QIODevice::ReadOnly) || file.size() != m_linksSize)
        return {};
    if (const uchar* mapped = file.map(0, m_linksSize))
        return QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), m_linksSize);
    return file.readAll();
}

QByteArray LibraryFiles::pieceOf(const QByteArray& file, const Piece& piece)
{
    if (piece.offset < 0 || piece.offset > file.size() || piece.size > file.size() - piece.offset)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(file.constData() + piece.offset, piece.size);
    return LibraryCodec::check(bytes) == piece.check ? bytes : QByteArray();
}

std::optional<QString> LibraryFiles::setAsideUnreadableLinks()
{
    if (!m_linksUnreadable)
        return std::nullopt;
    QString keptAs;
    if (!SafeFile::moveAside(m_linksPath, &keptAs))
        return m_linksPath;
    m_linksUnreadable = false;
    return keptAs.isEmpty() ? std::nullopt : std::optional(keptAs);
}

std::optional<Tombstones> LibraryFiles::readTombstones()
{
    return readFile(m_syncStatePath, m_syncStateUnreadable, &LibraryCodec::decodeTombstones);
}

bool LibraryFiles::writeLinks(const QList<QByteArray>& encodedLinks)
{
    qint64 size = -1;
    const bool written = writeFile(
        m_linksPath, m_linksUnreadable,
        [&](QIODevice& device) {
            const bool complete = LibraryCodec::writeLinks(encodedLinks, device);
            size = device.pos();
            return complete;
        },
        m_lastError);
    // A write that failed left the file as it was, and where its links' bytes stand with it.
    if (written) {
        m_linksSize = size;
        m_linksBase.reset();
    }
    // The journal begun next builds on this file, so the rename must be as durable as the journal.
    if (written && !LibraryJournal::syncFolder(QFileInfo(m_linksPath).absolutePath())) {
        m_lastError = QStringLiteral("the folder of %1 could not be synced").arg(m_linksPath);
        return false;
    }
    return written;
}

std::optional<LibraryFiles::Aside> LibraryFiles::writeLinksAside(const QString& linksPath,
                                                                 const QList<QByteArray>& encodedLinks,
                                                                 AppendTurns& turns, QString& error,
                                                                 const std::function<void()>& synced)
{
    // Named as an atomic write names its temporary file, so that one a crash leaves is removed at the next start.
    QTemporaryFile file(SafeFile::markedTemporary(linksPath));
    if (!file.open()) {
        error = file.errorString();
        return std::nullopt;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    errno = 0;
    SyncedAsItGoes device(file, turns, synced);
    const bool written = LibraryCodec::writeLinks(encodedLinks, device) && file.flush();
    if (written)
        turns.waitForAppends(); // the last slice too
    if (!written || ::fdatasync(file.handle()) != 0) {
        error = errno != 0 ? qt_error_string(errno) : file.errorString();
        return std::nullopt;
    }
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    QByteArray read;
    if (!mapped && size > 0 && file.seek(0))
        read = file.readAll();
    const QByteArrayView bytes = mapped ? QByteArrayView(mapped, size) : QByteArrayView(read);
    if (bytes.size() != size) {
        error = file.errorString();
        return std::nullopt;
    }
    Aside aside{file.fileName(), {size, LibraryCodec::check(bytes)}};
    file.setAutoRemove(false);
    return aside;
}

bool LibraryFiles::installLinks(const Aside& aside, bool& durable)
{
    durable = false;
    if (m_linksUnreadable) {
        m_lastError = QStringLiteral("the unreadable file %1 is still in the way").arg(m_linksPath);
        return false;
    }
    if (::rename(QFile::encodeName(aside.path).constData(), QFile::encodeName(m_linksPath).constData()) != 0) {
        m_lastError = qt_error_string(errno);
        return false;
    }
    m_linksSize = aside.base.size;
    m_linksBase = aside.base;
    durable = LibraryJournal::syncFolder(QFileInfo(m_linksPath).absolutePath());
    if (!durable)
        m_lastError = QStringLiteral("the folder of %1 could not be synced").arg(m_linksPath);
    return true;
}

bool LibraryFiles::writeTombstones(const Tombstones& tombstones)
{
    const QByteArray bytes = LibraryCodec::encodeTombstones(tombstones);
    return writeFile(
        m_syncStatePath, m_syncStateUnreadable, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); },
        m_lastError);
}
