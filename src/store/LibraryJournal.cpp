/*
 * Reads, writes and extends links.journal. The file holds a fixed beginning that names the
 * links.json it builds on, then CRC-checked records numbered one apart; each record is either a
 * group of link changes or a rebase naming a file written aside. read() walks the records with
 * walkRecords(), stops at the first that breaks, and gathers groups and rebases into Contents.
 * appliesAfter() then picks which groups apply over a given links.json, and apply() folds them
 * into the list. begin() or resume() must come before append(), rebase() or compact(). Each append
 * is bracketed by the shared AppendTurns, and a failed append clears m_live until the next
 * begin().
 */
#include "store/LibraryJournal.h"

#include "base/SafeFile.h"
#include "store/LibraryCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kBaseMark[4] = {'B', 'J', 'B', '1'};
constexpr char kRecordMark[4] = {'B', 'J', 'R', '1'};
constexpr char kRebaseMark[4] = {'B', 'J', 'F', '1'};
// read() refuses a rebase record whose payload is not exactly these three 8-byte numbers.
constexpr qsizetype kRebasePayload = 8 + 8 + 8;  // size, check, the last record the file holds
// Offsets 0–3 mark, 4–11 size, 12–19 check, 20–23 CRC of bytes 4–19; read() takes the CRC at 20
// and checks sliced(4, 16) against it.
constexpr qsizetype kBaseSize = 4 + 8 + 8 + 4;   // mark, size, check, CRC
// Offsets from a record's start: mark at 0, length at 4, sequence at 8, CRC at 16; the payload
// begins at 20.
constexpr qsizetype kRecordHead = 4 + 4 + 8 + 4; // mark, payload length, sequence, CRC
// A length above this ends the walk as a damaged record.
constexpr quint32 kLongestPayload = 1u << 30;

// CRC-32 as zlib and PNG compute it.
quint32 crc32(QByteArrayView bytes, quint32 crc = 0)
{
    // Built once, on the first call; each entry is the CRC of one byte value after eight shift
    // steps.
    static const std::array<quint32, 256> kTable = [] {
        std::array<quint32, 256> table{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return table;
    }();
    // Inverting on entry and exit lets a result be passed back as `crc` to go on over more bytes:
    // crc32(b, crc32(a)) is the CRC of a followed by b, as records use.
    crc = ~crc;
    for (const char byte : bytes)
        crc = kTable[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

template <typename T> void put(QByteArray& out, T value)
{
    // Little-endian on every host, so a journal reads the same anywhere; take() reverses it.
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

template <typename T> T take(const char* at)
{
    // Reads sizeof(T) bytes at `at`, which may lie at any offset in the file's bytes.
    return qFromLittleEndian<T>(at);
}

// The record's payload: a line of counts, a line per removed id, then the links as the library file holds them.
QByteArray payloadOf(const LibraryJournal::Group& group)
{
    // Example: one removed id, no edited, two front and no back links start the payload with "1 0
    // 2 0\n"; changesOf() splits the links back by these counts.
    QByteArray out = QByteArray::number(group.removed.size()) + ' ' + QByteArray::number(group.edited.size()) + ' ' +
                     QByteArray::number(group.front.size()) + ' ' + QByteArray::number(group.back.size()) + '\n';
    for (const QUuid& id : group.removed)
        out += id.toByteArray(QUuid::WithoutBraces) + '\n';
    // Appending through a QBuffer lets LibraryCodec write after the lines already in `out`; the
    // order edited, front, back is the one changesOf() slices.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    LibraryCodec::writeLinks(group.edited + group.front + group.back, buffer);
    return out;
}

std::optional<LibraryJournal::Changes> changesOf(QByteArrayView payload)
{
    // Takes the payload up to the next newline and drops it with the newline; nothing when no
    // newline is left, which refuses the record.
    const auto line = [&payload]() -> std::optional<QByteArrayView> {
        const qsizetype end = payload.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QByteArrayView read = payload.first(end);
        payload = payload.sliced(end + 1);
        return read;
    };
    const std::optional<QByteArrayView> counts = line();
    if (!counts)
        return std::nullopt;
    // Exactly four counts, each a non-negative integer, or the record is refused.
    const QList<QByteArray> numbers = counts->toByteArray().split(' ');
    if (numbers.size() != 4)
        return std::nullopt;
    std::array<qsizetype, 4> count{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        count[i] = numbers.at(i).toLongLong(&ok);
        if (!ok || count[i] < 0)
            return std::nullopt;
    }
    LibraryJournal::Changes changes;
    for (qsizetype i = 0; i < count[0]; ++i) {
        const std::optional<QByteArrayView> id = line();
        // A missing line and a string QUuid cannot parse both give a null id and refuse the
        // record.
        const QUuid uuid = id ? QUuid::fromString(*id) : QUuid();
        if (uuid.isNull())
            return std::nullopt;
        changes.removed.append(uuid);
    }
    // The rest of the payload decodes as one list whose length must be the three counts' sum; with
    // counts 0, 2 and 0, edited takes none, front the next two, back the rest.
    std::optional<QList<SavedLink>> links = LibraryCodec::decodeLinks(payload);
    if (!links || links->size() != count[1] + count[2] + count[3])
        return std::nullopt;
    changes.edited = links->first(count[1]);
    changes.front = links->sliced(count[1], count[2]);
    changes.back = links->sliced(count[1] + count[2]);
    return changes;
}

// A record with its head: mark, payload length, sequence, CRC of the sequence and the payload.
QByteArray recordOf(const char (&mark)[4], QByteArrayView payload, quint64 sequence)
{
    // The sequence is encoded on its own so that the CRC covers its 8 bytes and then the payload,
    // the same bytes walkRecords() checks from head + 8.
    QByteArray numbered;
    put<quint64>(numbered, sequence);
    QByteArray out(mark, 4);
    put<quint32>(out, quint32(payload.size()));
    out += numbered;
    put<quint32>(out, crc32(payload, crc32(numbered)));
    out += payload;
    return out;
}

// One whole record of a journal's bytes.
struct JournalEntry
{
    bool rebase = false;
    quint64 sequence = 0;
    // Points into the bytes given to walkRecords(), so it is valid only while they are.
    QByteArrayView payload;
};

// Calls `visit` with each whole record of `bytes` after the beginning, in order, until one is cut short, damaged,
// out of sequence, or refused by `visit`; answers where the last one taken ends.
template <typename Visit> qint64 walkRecords(QByteArrayView bytes, Visit visit)
{
    // With no record taken, the answer is 24, the beginning's size; read() keeps it as
    // Contents::size and compact() compares it with m_size.
    qint64 at = kBaseSize;
    // Starting at 0 makes the first record's number 1.
    quint64 last = 0;
    // Records follow one another with sequence numbers one apart; the first that breaks this ends the journal.
    while (bytes.size() - at >= kRecordHead) {
        const char* head = bytes.data() + at;
        const bool rebase = std::memcmp(head, kRebaseMark, 4) == 0;
        // The room's zeros fail this test, which is where a walk ends in a journal with room.
        if (!rebase && std::memcmp(head, kRecordMark, 4) != 0)
            break;
        const quint32 length = take<quint32>(head + 4);
        const quint64 sequence = take<quint64>(head + 8);
        // Example: at 24 with a length of 100 in 130 bytes, 130 − 24 − 20 = 86 < 100, so the
        // record is cut short and the walk answers 24.
        if (length > kLongestPayload || bytes.size() - at - kRecordHead < qint64(length) || sequence != last + 1)
            break;
        const QByteArrayView payload(head + kRecordHead, length);
        if (take<quint32>(head + 16) != crc32(payload, crc32(QByteArrayView(head + 8, 8))))
            break;
        // `at` has not moved, so a refused record counts as not taken.
        if (!visit(JournalEntry{rebase, sequence, payload}))
            break;
        last = sequence;
        at += kRecordHead + length;
    }
    return at;
}

// Writes all of `bytes` to `fd`.
bool writeAll(int fd, QByteArrayView bytes)
{
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A short write goes on with what is left and EINTR is retried; a 0 return counts as
        // failure so that the loop ends.
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

} // namespace

void AppendTurns::begin()
{
    std::lock_guard lock(m_mutex);
    // A count rather than a flag, so that waitForAppends() waits until every begun append has
    // ended.
    ++m_appending;
}

void AppendTurns::end()
{
    {
        std::lock_guard lock(m_mutex);
        --m_appending;
        // Recorded under the lock for appendedWithin(); waiters are woken after it is released, so
        // they can take the mutex at once.
        m_lastEnded = std::chrono::steady_clock::now();
    }
    m_ended.notify_all();
}

bool AppendTurns::appendedWithin(std::chrono::steady_clock::duration within)
{
    std::lock_guard lock(m_mutex);
    // Example: with `within` 50 ms and the last append ended 20 ms ago, true although none is
    // under way.
    return m_appending > 0 || (m_lastEnded && std::chrono::steady_clock::now() - *m_lastEnded < within);
}

void AppendTurns::waitForAppends()
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked again on each wake, so an append begun before the waiter runs keeps
    // it waiting.
    m_ended.wait(lock, [this] { return m_appending == 0; });
}

// Only the path is set: appends fail until begin() or resume().
LibraryJournal::LibraryJournal(const QString& dataDir) : m_path(QDir(dataDir).filePath(QStringLiteral("links.journal")))
{}

QByteArray LibraryJournal::encodeBase(const Base& base)
{
    QByteArray out(kBaseMark, 4);
    put<qint64>(out, base.size);
    put<quint64>(out, base.check);
    // The CRC covers the 16 bytes of size and check after the mark, the slice read() checks.
    put<quint32>(out, crc32(QByteArrayView(out).sliced(4)));
    return out;
}

QByteArray LibraryJournal::encode(const Group& group, quint64 sequence)
{
    return recordOf(kRecordMark, payloadOf(group), sequence);
}

QByteArray LibraryJournal::encodeRebase(const Rebase& rebase, quint64 sequence)
{
    QByteArray payload;
    put<qint64>(payload, rebase.file.size);
    put<quint64>(payload, rebase.file.check);
    put<quint64>(payload, rebase.through);
    return recordOf(kRebaseMark, payload, sequence);
}

std::optional<quint64> LibraryJournal::Contents::appliesAfter(const Base& file) const
{
    // The newest fold first: a file that two rebases name holds what the later one says.
    for (auto rebase = rebases.crbegin(); rebase != rebases.crend(); ++rebase) {
        if (rebase->file == file)
            return rebase->through;
    }
    // Example: with one rebase naming file A through 5, groups after 5 apply over A, all apply
    // over the beginning's file, and over any other file nothing applies.
    if (base == file)
        return 0;
    return std::nullopt;
}

std::optional<LibraryJournal::Contents> LibraryJournal::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Fewer than 24 bytes, another mark, or a CRC that does not match bytes 4–19: the beginning
    // cannot be trusted, so nothing is read.
    if (bytes.size() < kBaseSize || !bytes.startsWith(QByteArrayView(kBaseMark, 4)) ||
        take<quint32>(bytes.constData() + 20) != crc32(QByteArrayView(bytes).sliced(4, 16)))
        return std::nullopt;
    Contents contents;
    contents.base = {take<qint64>(bytes.constData() + 4), take<quint64>(bytes.constData() + 12)};
    // A rebase payload that is not 24 bytes, or a group that does not decode, ends the walk there
    // as a damaged record would, so no later record applies.
    contents.size = walkRecords(bytes, [&contents](const JournalEntry& record) {
        if (record.rebase) {
            if (record.payload.size() != kRebasePayload)
                return false;
            const char* at = record.payload.data();
            contents.rebases.append({{take<qint64>(at), take<quint64>(at + 8)}, take<quint64>(at + 16)});
        } else {
            std::optional<Changes> changes = changesOf(record.payload);
            if (!changes)
                return false;
            // Kept so that a group can be compared with a rebase's `through`.
            changes->sequence = record.sequence;
            contents.groups.append(std::move(*changes));
        }
        contents.lastSequence = record.sequence;
        return true;
    });
    // The room a journal was made with, unless a record cut short (or anything else) lies in it.
    const QByteArrayView tail = QByteArrayView(bytes).sliced(contents.size);
    const bool zeros = std::all_of(tail.cbegin(), tail.cend(), [](char byte) { return byte == 0; });
    // Example: a 24-byte beginning, one 120-byte record, then only zeros: size is 144 and room is
    // the file's size. Any other byte after 144 sets room to 144, so the next append truncates
    // rather than writing in place.
    contents.room = zeros ? bytes.size() : contents.size;
    return contents;
}

void LibraryJournal::apply(const Changes& changes, QList<SavedLink>& links, QSet<QUuid>& touched)
{
    if (!changes.removed.isEmpty()) {
        const QSet<QUuid> removed(changes.removed.cbegin(), changes.removed.cend());
        links.removeIf([&removed](const SavedLink& link) { return removed.contains(link.id); });
        // An id removed later in the journal no longer counts as put or edited.
        for (const QUuid& id : changes.removed)
            touched.remove(id);
    }
    // A link the list holds already takes its place; the group was then applied before.
    const auto replace = [&links](const SavedLink& link) {
        const auto at =
            std::find_if(links.begin(), links.end(), [&link](const SavedLink& held) { return held.id == link.id; });
        if (at == links.end())
            return false;
        *at = link;
        return true;
    };
    for (const SavedLink& link : changes.edited) {
        if (!replace(link))
            links.append(link); // edited and gone: kept rather than lost
        touched.insert(link.id);
    }
    // Walked backwards and prepended one at a time, so front [a, b] ends up as a, b before the old
    // first link.
    for (auto link = changes.front.crbegin(); link != changes.front.crend(); ++link) {
        if (!replace(*link))
            links.prepend(*link);
        touched.insert(link->id);
    }
    for (const SavedLink& link : changes.back) {
        if (!replace(link))
            links.append(link);
        touched.insert(link.id);
    }
}

void LibraryJournal::resume(const Contents& contents)
{
    m_live = true;
    // The next record is then numbered lastSequence + 1, as walkRecords() requires.
    m_sequence = contents.lastSequence;
    m_records = contents.groups.size();
    m_size = contents.size;
    // A room no larger than size makes the first append take the truncating branch and add fresh
    // room.
    m_room = std::max(contents.room, contents.size);
}

bool LibraryJournal::begin(const Base& base)
{
    // Cleared first, so that a failed write leaves nothing appendable over the old file's state.
    m_live = false;
    const QByteArray bytes = encodeBase(base);
    // The beginning and kRoom zeros go in one atomic write; the folder sync makes its rename
    // durable.
    if (!SafeFile::writeMarked(m_path, bytes + QByteArray(kRoom, '\0'), &m_lastError) ||
        !syncFolder(QFileInfo(m_path).absolutePath()))
        return false;
    m_live = true;
    m_sequence = 0;
    m_records = 0;
    m_size = bytes.size();
    // Example: 24 + 262144 = 262168.
    m_room = m_size + kRoom;
    return true;
}

bool LibraryJournal::append(const Group& group)
{
    return appendRecord(encode(group, m_sequence + 1));
}

bool LibraryJournal::rebase(const Base& file, quint64 through)
{
    return appendRecord(encodeRebase({file, through}, m_sequence + 1));
}

bool LibraryJournal::compact(const Base& file, quint64 through)
{
    if (!m_live) {
        m_lastError = QStringLiteral("the journal %1 is not open for writing").arg(m_path);
        return false;
    }
    QFile read(m_path);
    if (!read.open(QIODevice::ReadOnly)) {
        m_lastError = read.errorString();
        return false;
    }
    // Only what this journal wrote and knows to be whole.
    const QByteArray bytes = read.read(m_size);
    read.close();
    QByteArray compacted = encodeBase(file);
    quint64 sequence = 0;
    // Rebase records and groups numbered up to `through` are dropped, and the rest are numbered
    // again from 1: groups 1–5, a rebase through 5 at 6 and a group at 7 become one group numbered
    // 1.
    const qint64 end = walkRecords(bytes, [&](const JournalEntry& record) {
        if (!record.rebase && record.sequence > through)
            compacted += recordOf(kRecordMark, record.payload, ++sequence);
        return true;
    });
    // A walk that stops before m_size means the file no longer holds what this journal wrote, and
    // compacting it would drop records.
    if (end != m_size) {
        m_lastError = QStringLiteral("the journal %1 no longer reads as written").arg(m_path);
        return false;
    }
    if (!SafeFile::writeMarked(m_path, compacted + QByteArray(kRoom, '\0'), &m_lastError))
        return false;
    // The file is the compacted one now, durable or not; either reads the same over the new links.json.
    m_sequence = sequence;
    // Every record kept is a group, so their count is the last sequence.
    m_records = qsizetype(sequence);
    m_size = compacted.size();
    m_room = m_size + kRoom;
    if (!syncFolder(QFileInfo(m_path).absolutePath())) {
        m_lastError = QStringLiteral("the folder of %1 could not be synced").arg(m_path);
        return false;
    }
    return true;
}

bool LibraryJournal::appendRecord(const QByteArray& record)
{
    if (!m_live) {
        m_lastError = QStringLiteral("the journal %1 is not open for writing").arg(m_path);
        return false;
    }
    // Begun before the file is opened; the guard ends the turn on every return, failures included.
    m_turns->begin();
    const auto turn = qScopeGuard([this] { m_turns->end(); });
    // Opened for each record without O_APPEND, so that the lseek to m_size places the record after
    // the last whole one rather than after the room.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = QString::fromLocal8Bit(std::strerror(errno));
        m_live = false;
        return false;
    }
    const qint64 end = m_size + record.size();
    // lseek answers the new offset; any other value is a failure.
    bool written = ::lseek(fd, m_size, SEEK_SET) == m_size;
    if (end <= m_room) {
        // Over zeros written before: nothing but the record's blocks to sync.
        written = written && writeAll(fd, record) && ::fdatasync(fd) == 0;
    } else {
        // Anything after the last whole record (a write cut short before the last start) goes, and the record
        // comes with new room after it.
        written = written && ::ftruncate(fd, m_size) == 0 && writeAll(fd, record + QByteArray(kRoom, '\0')) &&
                  ::fdatasync(fd) == 0;
        // Example: m_size 262000, m_room 262168 and a 300-byte record give end 262300 > m_room;
        // the file grows to 262300 + kRoom, and m_room becomes that.
        if (written)
            m_room = end + kRoom;
    }
    if (!written) {
        // A failed check such as a mismatched lseek may leave errno at 0; EIO is reported then.
        m_lastError = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
        m_live = false;
        // What was written of the record goes, so that the journal reads as it did; should that fail too,
        // reading stops at the record anyway.
        if (::ftruncate(fd, m_size) == 0)
            ::fdatasync(fd);
        // Whatever the truncate left, no zeros past m_size are counted on.
        m_room = m_size;
    }
    ::close(fd);
    // The state moves only after the record is synced, so m_size ends at a whole record.
    if (written) {
        ++m_sequence;
        ++m_records;
        m_size = end;
    }
    return written;
}

bool LibraryJournal::remove()
{
    // The journal stops taking records even when the file cannot be removed.
    m_live = false;
    m_records = 0;
    // A missing journal counts as removed, with nothing to sync.
    if (!QFile::exists(m_path))
        return true;
    if (!QFile::remove(m_path)) {
        m_lastError = QStringLiteral("the journal %1 could not be removed").arg(m_path);
        return false;
    }
    return syncFolder(QFileInfo(m_path).absolutePath());
}

bool LibraryJournal::syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened counts as not synced.
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
