#include "sync/StorageBackend.h"

#include "base/JsonText.h"
#include "sync/StorageWorker.h"
#include "sync/SyncCodec.h"
#include "sync/SyncLog.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <mutex>

namespace {

constexpr int kStateVersion = 1;
// Received changes reach the delegate in events of at most this many records. Each event is one merge and one
// write of the library, so a first sync from a full folder takes its records in very few.
constexpr int kFetchBatch = 50'000;
// Records from this many on are freed on the pool once taken in (sent ones once their answer is).
constexpr qsizetype kFreedAside = 64;

using Kind = SyncSegment::NameKind;

// Sixteen lower-case hex digits; a first sync makes one per record, so without QString::arg.
QString randomHex()
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    quint64 value = QRandomGenerator::global()->generate64();
    QString out(16, Qt::Uninitialized);
    for (qsizetype i = 15; i >= 0; --i, value >>= 4)
        out[i] = QChar(kDigits[value & 0xf]);
    return out;
}

// A file's entries, decoded once by whichever thread asks first: the pool while the worker reads the next file,
// or the worker when it gets there first.
class LaterEntries
{
public:
    explicit LaterEntries(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    std::optional<QList<SegmentEntry>>& entries()
    {
        std::call_once(m_once, [this] {
            m_entries = SyncSegment::decode(m_bytes);
            m_bytes = {};
        });
        return m_entries;
    }

private:
    std::once_flag m_once;
    QByteArray m_bytes;
    std::optional<QList<SegmentEntry>> m_entries;
};

using Listed = StorageBackend::Listed;

Listed listNew(SyncStorage& storage, const QHash<QString, QString>& seen, bool makeFolder)
{
    Listed listed;
    auto listing = makeFolder ? storage.listOrMake() : storage.list();
    if (auto* failure = std::get_if<StorageError>(&listing)) {
        listed.result.failure = *failure;
        return listed;
    }
    const auto& folder = std::get<SyncStorage::Listing>(listing);
    listed.result.folderExists = folder.folderExists;
    listed.result.version = folder.version;
    listed.result.listed = folder.files;
    for (const StorageFile& file : folder.files) {
        const Kind kind = SyncSegment::classify(file.name);
        if (kind == Kind::Other)
            continue;
        // A file written from here whose tag the server did not give is known all the same.
        const auto known = seen.constFind(file.name);
        if (kind == Kind::Segment && known != seen.cend() && (known->isEmpty() || *known == file.tag))
            continue;
        listed.toRead.append({file, kind == Kind::ConflictedCopy});
    }
    return listed;
}

// One file of a fetch as it is read: its bytes decoded on the pool, or why it was not read.
struct Reading
{
    std::optional<StorageError> failure;
    std::shared_ptr<LaterEntries> entries; // nothing for a file removed since the listing
};

Reading readOne(SyncStorage& storage, const QString& name)
{
    auto bytes = storage.read(name);
    if (auto* failure = std::get_if<StorageError>(&bytes)) {
        // Removed since the listing: its versions are in the file that replaced it.
        if (failure->kind == StorageError::Kind::Missing)
            return {};
        return {*failure, nullptr};
    }
    auto entries = std::make_shared<LaterEntries>(std::move(std::get<QByteArray>(bytes)));
    QThreadPool::globalInstance()->start([entries] { entries->entries(); });
    return {std::nullopt, std::move(entries)};
}

// A table's entries in the order of their keys, which is the order of a JSON object's members.
template <typename Value>
QList<typename QHash<QString, Value>::const_iterator> sortedEntries(const QHash<QString, Value>& table)
{
    QList<typename QHash<QString, Value>::const_iterator> entries;
    entries.reserve(table.size());
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        entries.append(it);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
    return entries;
}

// A JSON object keeps its keys in order, so each key put in out of order moves every key after it: a table of
// many records is put in by its sorted keys, each one then going at the end.
template <typename Value, typename ToJson> QJsonObject inKeyOrder(const QHash<QString, Value>& table, ToJson toJson)
{
    QJsonObject out;
    for (const auto& it : sortedEntries(table))
        out.insert(it.key(), toJson(it.value()));
    return out;
}

using WriteResult = StorageBackend::WriteResult;

// Writes a new file under a free name: the number `take` gives, and another from it for each name found taken.
// Makes the sync folder when it is missing.
template <typename Take>
WriteResult writeNew(SyncStorage& storage, const QString& writer, const Take& take, const QByteArrayList& pieces)
{
    WriteResult result;
    qint64 number = take();
    for (int attempt = 0; attempt < 8; ++attempt) {
        result.number = number;
        result.name = SyncSegment::fileName(writer, number);
        auto created = storage.create(result.name, pieces);
        if (auto* tag = std::get_if<QString>(&created)) {
            result.tag = *tag;
            result.error.reset();
            return result;
        }
        const StorageError failure = std::get<StorageError>(created);
        result.error = failure;
        if (failure.kind == StorageError::Kind::Exists) {
            number = take(); // a computer that took over this one's files wrote it
        } else if (failure.kind == StorageError::Kind::Missing) {
            if (auto made = storage.makeFolder()) {
                result.error = made;
                return result;
            }
        } else {
            return result;
        }
    }
    return result;
}

// One batch of a send: its records and their lines, written once by whichever thread asks first (the pool ahead,
// or the lane sending the file). The records are held here alone, so that once their lines are written they keep
// only what the answer needs (identity and tag) and the memory of their fields goes back to the batches still to
// be built: a first sync would otherwise hold a library's worth of payloads until the answers, each batch's in
// memory never used before, which costs more to touch than to fill.
class SentPart
{
public:
    SentPart(qint64 firstClock, QList<SyncRecord> saves, QList<SyncRecord> deletions)
        : m_firstClock(firstClock), m_saves(std::move(saves)), m_deletions(std::move(deletions))
    {}
    SentPart(const SentPart&) = delete;
    SentPart& operator=(const SentPart&) = delete;

    qint64 firstClock() const { return m_firstClock; }
    const QByteArray& lines()
    {
        std::call_once(m_once, [this] {
            m_lines = SyncSegment::encodeSent(m_firstClock, m_saves, m_deletions);
            for (SyncRecord& record : m_saves)
                record.clearFields();
        });
        return m_lines;
    }
    // The records, their fields dropped once the lines are written; waits for the lines if they are being written.
    QList<SyncRecord>& saves()
    {
        lines();
        return m_saves;
    }
    const QList<SyncRecord>& deletions() const { return m_deletions; }
    // The lines are sent: let go of them.
    void dropLines() { m_lines = QByteArray(); }

private:
    std::once_flag m_once;
    const qint64 m_firstClock;
    QList<SyncRecord> m_saves;
    const QList<SyncRecord> m_deletions;
    QByteArray m_lines;
};

// How the files of one send are written, by the worker's lanes side by side: the next number to try, whether
// the folder is still to be made, and the first failure, after which the round's files not yet begun wait for
// the next check.
struct FileWriting
{
    std::mutex lock;
    qint64 next = 1;
    bool makeFolder = false;
    std::optional<StorageError> failure;

    qint64 take()
    {
        const std::lock_guard guard(lock);
        return next++;
    }
    void fail(const std::optional<StorageError>& error)
    {
        const std::lock_guard guard(lock);
        if (error && !failure)
            failure = error;
    }
};

// Writes one file of a send, its lines joined once they are ready; with no lines, makes the folder alone.
WriteResult writeFile(SyncStorage& storage, const QString& writer, FileWriting& writing,
                      const QList<std::shared_ptr<SentPart>>& lines, qsizetype count)
{
    WriteResult result;
    bool makeFolder = false;
    {
        const std::lock_guard guard(writing.lock);
        if (writing.failure) {
            result.error = writing.failure;
            return result;
        }
        makeFolder = writing.makeFolder || count == 0;
        writing.makeFolder = false;
    }
    // With no folder at the last listing it is made first: a write into a missing folder would send a file
    // only to be refused.
    if (makeFolder) {
        result.error = storage.makeFolder();
        writing.fail(result.error);
        if (result.error || count == 0)
            return result;
    }
    // The lines go as the pieces they were written in: joining a file of a megabyte or more would take as long as
    // sending it, in fresh memory.
    QByteArrayList file;
    file.reserve(lines.size() + 2);
    file.append(SyncSegment::encodeHead(writer));
    for (const auto& part : lines)
        file.append(part->lines());
    file.append(SyncSegment::encodeEnd(count));
    result = writeNew(
        storage, writer, [&writing] { return writing.take(); }, file);
    writing.fail(result.error);
    return result;
}

struct TidyResult
{
    QList<std::pair<QString, QString>> written; // name, tag
    QStringList removed;
    qint64 nextNumber = 0;
};

} // namespace

StorageBackend::StorageBackend(std::shared_ptr<StorageWorker> worker, QString location,
                               const std::optional<QJsonObject>& state, SyncBackendDelegate* delegate)
    : m_worker(std::move(worker)), m_location(std::move(location)), m_delegate(delegate)
{
    if (!state || state->value("v").toInt() != kStateVersion || state->value("location").toString() != m_location ||
        state->value("writer").toString().size() != 16) {
        m_writer = randomHex();
        // A state from another place: the records there are not the ones here, so everything goes again.
        m_announceSignIn = state.has_value();
        return;
    }
    m_writer = state->value("writer").toString();
    m_nextFile = std::max<qint64>(1, state->value("nextFile").toInteger());
    m_clock = state->value("clock").toInteger();
    m_folderSeen = state->value("folder").toBool();
    const QJsonObject seen = state->value("seen").toObject();
    for (auto it = seen.begin(); it != seen.end(); ++it)
        m_seen.insert(it.key(), it.value().toString());
    const QJsonObject records = state->value("records").toObject();
    m_records.reserve(records.size());
    for (auto it = records.begin(); it != records.end(); ++it) {
        const QJsonArray stamp = it.value().toArray();
        m_records.insert(it.key(), {stamp.at(0).toInteger(), stamp.at(1).toString(), stamp.at(2).toInt() != 0});
    }
    m_pending = PendingChanges::read(*state);
}

QJsonObject StorageBackend::state() const
{
    const QJsonObject seen = inKeyOrder(m_seen, [](const QString& tag) { return QJsonValue(tag); });
    const QJsonObject records = inKeyOrder(m_records, [](const Stamp& stamp) {
        return QJsonValue(QJsonArray{stamp.clock, stamp.tag, stamp.deleted ? 1 : 0});
    });
    QJsonObject out{{"v", kStateVersion}, {"location", m_location}, {"writer", m_writer}, {"nextFile", m_nextFile},
                    {"clock", m_clock},   {"folder", m_folderSeen}, {"seen", seen},       {"records", records}};
    m_pending.write(out);
    return out;
}

QByteArray StorageBackend::stateJson() const
{
    return stateCopy().json();
}

StorageBackend::StateCopy StorageBackend::stateCopy() const
{
    return {m_location, m_writer, m_nextFile, m_clock, m_folderSeen, m_seen, m_records, m_pending};
}

QByteArray StorageBackend::StateCopy::json() const
{
    // What QJsonDocument writes of state(), compact, written straight: the state holds a stamp per record.
    QByteArray out;
    out.reserve(256 + records.size() * 96 + seen.size() * 64 + pending.records().size() * 96);
    const auto text = [&out](const char* name, QStringView value) {
        out.append(name);
        JsonText::appendString(out, value);
    };
    out.append("{\"clock\":");
    out.append(QByteArray::number(clock));
    out.append(folderSeen ? ",\"folder\":true" : ",\"folder\":false");
    text(",\"location\":", location);
    out.append(",\"nextFile\":");
    out.append(QByteArray::number(nextFile));
    out.append(',');
    pending.writeJson(out);
    out.append(",\"records\":{");
    bool first = true;
    for (const auto& it : sortedEntries(records)) {
        const Stamp& stamp = it.value();
        if (!first)
            out.append(',');
        first = false;
        JsonText::appendString(out, it.key());
        out.append(":[");
        out.append(QByteArray::number(stamp.clock));
        out.append(',');
        JsonText::appendString(out, stamp.tag);
        out.append(stamp.deleted ? ",1]" : ",0]");
    }
    out.append("},\"seen\":{");
    first = true;
    for (const auto& it : sortedEntries(seen)) {
        if (!first)
            out.append(',');
        first = false;
        JsonText::appendString(out, it.key());
        out.append(':');
        JsonText::appendString(out, it.value());
    }
    out.append("},\"v\":");
    out.append(QByteArray::number(kStateVersion));
    text(",\"writer\":", writer);
    out.append('}');
    return out;
}

SyncError StorageBackend::error(const StorageError& failure)
{
    using K = StorageError::Kind;
    SyncError out;
    switch (failure.kind) {
    case K::Unreachable:
        out = SyncError::cloud(SyncError::NetworkFailure, failure.reason);
        break;
    case K::Unauthorized:
        out = SyncError::cloud(SyncError::NotAuthenticated, failure.reason);
        break;
    case K::Full:
        out = SyncError::cloud(SyncError::QuotaExceeded, failure.reason);
        break;
    case K::Missing:
        out = SyncError::cloud(SyncError::ZoneNotFound, failure.reason);
        break;
    default:
        out.domain = QStringLiteral("SyncStorage");
        out.description = failure.reason;
        break;
    }
    out.reason = failure.reason;
    return out;
}

void StorageBackend::emitEvent(const SyncEvent& event)
{
    if (m_delegate)
        m_delegate->handleEvent(event, *this);
}

void StorageBackend::emitState()
{
    // A first run changes the state hundreds of times in a row; it is built once, when the engine writes it.
    emitEvent(SyncEvents::StateUpdate{[self = weak_from_this()] {
                                          const auto backend = self.lock();
                                          return backend ? std::optional<QJsonObject>(backend->state()) : std::nullopt;
                                      },
                                      [self = weak_from_this()] {
                                          const auto backend = self.lock();
                                          return backend ? backend->stateJson() : QByteArray();
                                      },
                                      [self = weak_from_this()]() -> std::function<QByteArray()> {
                                          const auto backend = self.lock();
                                          if (!backend)
                                              return {};
                                          return [copy = backend->stateCopy()] { return copy.json(); };
                                      }});
}

void StorageBackend::addPendingDatabaseChanges(const QList<PendingDatabaseChange>& changes)
{
    m_pending.add(changes);
    emitState();
}

void StorageBackend::addPendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes)
{
    m_pending.add(changes);
    emitState();
}

void StorageBackend::removePendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes)
{
    m_pending.remove(changes);
    emitState();
}

QStringList StorageBackend::zonesToSave() const
{
    QStringList zones;
    for (const PendingDatabaseChange& change : m_pending.database()) {
        if (change.kind == PendingDatabaseChange::Kind::SaveZone)
            zones.append(change.zone);
    }
    return zones;
}

QString StorageBackend::newTag() const
{
    return randomHex();
}

// --- Fetching ---------------------------------------------------------------------------------------------

void StorageBackend::fetchChanges(const SyncScope& scope, Done done)
{
    auto self = shared_from_this();
    // A first sync (the zone waits to be saved) writes into the folder right after, so a missing one is made
    // by the listing.
    const bool makeFolder = !zonesToSave().isEmpty();
    m_worker->run<Listed>(
        [seen = m_seen, makeFolder](SyncStorage& storage) { return listNew(storage, seen, makeFolder); },
        [self, scope, done](Listed listed) {
            if (listed.result.failure || listed.toRead.isEmpty())
                return self->finishFetch(scope, std::move(listed.result), done);
            self->readFiles(scope, std::move(listed), done);
        });
}

// The files to read go side by side on the worker's lanes, each decoded on the pool as soon as it is read: a
// first sync from a full folder reads a library's worth of them. Once all are read, a job waits there for the
// last decodings and hands the files over in the listing's order.
void StorageBackend::readFiles(const SyncScope& scope, Listed listed, const Done& done)
{
    struct Gathering
    {
        Listed listed;
        std::vector<Reading> files;
        std::size_t answered = 0;
    };
    auto gathering = std::make_shared<Gathering>();
    gathering->files.resize(std::size_t(listed.toRead.size()));
    gathering->listed = std::move(listed);
    auto self = shared_from_this();
    for (qsizetype i = 0; i < gathering->listed.toRead.size(); ++i) {
        m_worker->runOnLane<Reading>(
            int(i),
            [name = gathering->listed.toRead.at(i).first.name](SyncStorage& storage) { return readOne(storage, name); },
            [self, scope, done, gathering, i](Reading reading) {
                gathering->files[std::size_t(i)] = std::move(reading);
                if (++gathering->answered < gathering->files.size())
                    return;
                self->m_worker->run<FetchResult>(
                    [gathering](SyncStorage&) {
                        FetchResult result = std::move(gathering->listed.result);
                        for (std::size_t f = 0; f < gathering->files.size(); ++f) {
                            const Reading& file = gathering->files[f];
                            if (file.failure) {
                                result.failure = file.failure;
                                result.read.clear();
                                return result;
                            }
                            // A file still on its way (a sync tool copying it) is read at a later fetch.
                            if (!file.entries)
                                continue;
                            if (auto& entries = file.entries->entries()) {
                                const auto& [listedFile, conflicted] = gathering->listed.toRead.at(qsizetype(f));
                                result.read.append({listedFile, std::move(*entries), conflicted});
                            }
                        }
                        return result;
                    },
                    [self, scope, done](FetchResult result) { self->finishFetch(scope, std::move(result), done); });
            });
    }
}

void StorageBackend::lookForChanges(Looked done)
{
    struct Look
    {
        std::optional<StorageError> failure;
        bool changed = false;
    };
    m_worker->run<Look>(
        [seen = m_seen, version = m_folderVersion, folderSeen = m_folderSeen](SyncStorage& storage) {
            Look look;
            if (!version.isEmpty()) {
                auto now = storage.version();
                if (auto* failure = std::get_if<StorageError>(&now)) {
                    look.failure = *failure;
                    return look;
                }
                if (const QString& tag = std::get<QString>(now); !tag.isEmpty()) {
                    look.changed = tag != version;
                    return look;
                }
            }
            Listed listed = listNew(storage, seen, false);
            look.failure = listed.result.failure;
            look.changed = !listed.toRead.isEmpty() || listed.result.folderExists != folderSeen;
            return look;
        },
        [done = std::move(done)](Look look) {
            done(look.failure ? std::optional(error(*look.failure)) : std::nullopt, look.changed);
        });
}

void StorageBackend::finishFetch(const SyncScope& scope, FetchResult result, const Done& done)
{
    m_folderFound = !result.failure && result.folderExists;
    if (result.failure)
        return done(error(*result.failure));
    m_folderVersion = result.version;
    m_folderMissing = !result.folderExists;
    emitEvent(SyncEvents::WillFetchChanges{});
    if (m_announceSignIn) {
        m_announceSignIn = false;
        emitEvent(SyncEvents::AccountChange{SyncEvents::AccountChange::Kind::SignIn});
    }
    if (!result.folderExists) {
        // The folder went away after this computer had seen it: whatever it held is gone.
        if (m_folderSeen) {
            m_folderSeen = false;
            m_seen.clear();
            m_records.clear();
            emitEvent(SyncEvents::FetchedDatabaseChanges{{}, {{SyncCodec::kZoneName, {}}}});
        }
        return endFetch(done);
    }
    if (!m_folderSeen) {
        m_folderSeen = true;
        emitEvent(SyncEvents::FetchedDatabaseChanges{{SyncCodec::kZoneName}, {}});
    }

    // The newest version of every record in the files read, then those newer than what is known here.
    // A first sync from a full folder reads a library's worth of records: the tables are given room once.
    qsizetype entries = 0;
    for (const ReadFile& file : result.read)
        entries += file.entries.size();
    QHash<QString, SegmentEntry*> newest;
    newest.reserve(entries);
    for (ReadFile& file : result.read) {
        for (SegmentEntry& entry : file.entries) {
            m_clock = std::max(m_clock, entry.clock);
            if (!scope.contains(entry.record.id().zone))
                continue;
            SegmentEntry*& slot = newest[entry.record.name()];
            if (!slot || entry.newerThan(slot->clock, slot->tag))
                slot = &entry;
        }
    }
    std::vector<SegmentEntry*> changed;
    changed.reserve(std::size_t(newest.size()));
    m_records.reserve(m_records.size() + newest.size());
    for (auto it = newest.cbegin(); it != newest.cend(); ++it) {
        SegmentEntry& entry = **it;
        // One look-up of the name, which finds or makes its place: a first sync makes a library's worth.
        const qsizetype before = m_records.size();
        Stamp& known = m_records[it.key()];
        const bool wasKnown = m_records.size() == before;
        if (wasKnown && !entry.newerThan(known.clock, known.tag))
            continue;
        const bool wasLive = wasKnown && !known.deleted;
        known = {entry.clock, entry.tag, entry.deleted};
        // The deletion of a record never seen here deletes nothing.
        if (!entry.deleted || wasLive)
            changed.push_back(&entry);
    }
    std::sort(changed.begin(), changed.end(),
              [](const SegmentEntry* a, const SegmentEntry* b) { return b->newerThan(a->clock, a->tag); });
    // A record goes into the event as it was read, not copied, unless its file is a copy a sync tool made:
    // that one's entries are written again when it is folded in.
    std::vector<std::pair<const SegmentEntry*, const SegmentEntry*>> kept;
    for (const ReadFile& file : std::as_const(result.read)) {
        if (file.conflicted && !file.entries.isEmpty())
            kept.emplace_back(file.entries.constData(), file.entries.constData() + file.entries.size());
    }
    const auto isKept = [&kept](const SegmentEntry* entry) {
        return std::any_of(kept.cbegin(), kept.cend(), [entry](const auto& range) {
            return std::less_equal<>()(range.first, entry) && std::less<>()(entry, range.second);
        });
    };
    SyncEvents::FetchedRecordZoneChanges event;
    for (SegmentEntry* entry : changed) {
        if (entry->deleted)
            event.deletions.append({entry->record.id(), entry->record.type()});
        else if (isKept(entry))
            event.modifications.append(entry->record);
        else
            event.modifications.append(std::move(entry->record));
        if (event.modifications.size() + event.deletions.size() >= kFetchBatch) {
            emitEvent(event);
            event = {};
        }
    }
    if (!event.modifications.isEmpty() || !event.deletions.isEmpty())
        emitEvent(event);

    // Files read are not read again; a copy a sync tool made is, until it has been folded in.
    QHash<QString, QString> seen;
    int segments = 0;
    const QString ownFiles = SyncSegment::fileName(m_writer, 0).chopped(QStringLiteral("000000.jsonl").size());
    for (const StorageFile& file : result.listed) {
        if (SyncSegment::classify(file.name) != Kind::Segment)
            continue;
        ++segments;
        // Files this computer wrote before its state last reached the disk (a first sync cut short): new ones
        // are numbered after them.
        if (file.name.startsWith(ownFiles)) {
            const qint64 number = QStringView(file.name).mid(ownFiles.size()).chopped(6).toLongLong();
            m_nextFile = std::max(m_nextFile, number + 1);
        }
        if (auto it = m_seen.constFind(file.name); it != m_seen.cend())
            seen.insert(file.name, it->isEmpty() ? file.tag : *it);
    }
    QList<ReadFile> copies;
    for (ReadFile& file : result.read) {
        if (file.conflicted)
            copies.append(std::move(file));
        else
            seen.insert(file.file.name, file.file.tag);
    }
    m_seen = std::move(seen);
    qCInfo(syncLog).noquote() << QStringLiteral("storage: %1 files listed, %2 read, %3 records changed")
                                     .arg(result.listed.size())
                                     .arg(result.read.size())
                                     .arg(changed.size());
    // What was read is freed on the pool: a first sync from a full folder read a library's worth of records,
    // and freeing them here would hold up the send that follows.
    if (entries >= kFreedAside) {
        QThreadPool::globalInstance()->start(
            [read = std::move(result.read), newest = std::move(newest), event = std::move(event)] {});
    }
    tidy(std::move(copies), segments, done);
}

void StorageBackend::tidy(QList<ReadFile> copies, int segments, const Done& done)
{
    const bool compact = segments >= kCompactAt;
    if (copies.isEmpty() && !compact)
        return endFetch(done);
    auto self = shared_from_this();
    // Only files whose versions are known here are folded, so none of theirs is hidden from this computer.
    m_worker->run<TidyResult>(
        [copies = std::move(copies), compact, seen = m_seen, writer = m_writer,
         number = m_nextFile](SyncStorage& storage) {
            TidyResult result;
            result.nextNumber = number;
            auto write = [&](const QList<SegmentEntry>& entries) {
                qint64 next = result.nextNumber;
                const WriteResult written =
                    writeNew(storage, writer, [&next] { return next++; }, {SyncSegment::encode(writer, entries)});
                if (written.error)
                    return false;
                result.nextNumber = written.number + 1;
                result.written.append({written.name, written.tag});
                return true;
            };
            if (!copies.isEmpty()) {
                QList<SegmentEntry> entries;
                for (const ReadFile& copy : copies)
                    entries += copy.entries;
                if (write(entries)) {
                    for (const ReadFile& copy : copies) {
                        if (!storage.remove(copy.file.name, copy.file.tag))
                            result.removed.append(copy.file.name);
                    }
                }
            }
            if (compact) {
                QHash<QString, SegmentEntry> newest;
                QList<std::pair<QString, QString>> folded;
                for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
                    auto bytes = storage.read(it.key());
                    auto* data = std::get_if<QByteArray>(&bytes);
                    auto entries = data ? SyncSegment::decode(*data) : std::nullopt;
                    if (!entries)
                        continue;
                    folded.append({it.key(), it.value()});
                    for (SegmentEntry& entry : *entries) {
                        auto slot = newest.find(entry.record.name());
                        if (slot == newest.end() || entry.newerThan(slot->clock, slot->tag))
                            newest.insert(entry.record.name(), std::move(entry));
                    }
                }
                QList<SegmentEntry> entries = newest.values();
                std::sort(entries.begin(), entries.end(),
                          [](const SegmentEntry& a, const SegmentEntry& b) { return b.newerThan(a.clock, a.tag); });
                if (folded.size() > 1 && write(entries)) {
                    for (const auto& [name, tag] : folded) {
                        if (!storage.remove(name, tag))
                            result.removed.append(name);
                    }
                }
            }
            return result;
        },
        [self, done](TidyResult result) {
            self->m_nextFile = std::max(self->m_nextFile, result.nextNumber);
            for (const QString& name : result.removed)
                self->m_seen.remove(name);
            for (const auto& [name, tag] : result.written)
                self->m_seen.insert(name, tag);
            qCInfo(syncLog).noquote() << QStringLiteral("storage: folded %1 files into %2")
                                             .arg(result.removed.size())
                                             .arg(result.written.size());
            self->endFetch(done);
        });
}

void StorageBackend::endFetch(const Done& done)
{
    emitState();
    emitEvent(SyncEvents::DidFetchChanges{});
    done(std::nullopt);
}

// --- Sending ----------------------------------------------------------------------------------------------

void StorageBackend::sendChanges(const SyncScope& scope, Done done)
{
    if (m_pending.isEmpty())
        return done(std::nullopt);
    emitEvent(SyncEvents::WillSendChanges{});
    sendRound(scope, done);
}

// One round's files as they are built and answered, on the main thread. Each file's answer is taken in as it
// comes, while the worker sends the next.
// Each batch goes as one part: each record carries its version's tag as its change tag, and the versions' clocks
// follow one another from the part's first clock on, the saves' first. The batch's list of records is kept whole,
// so that a first sync moves no record one by one between the batch, the file and the answer.
struct StorageBackend::SendFile
{
    QList<std::shared_ptr<SentPart>> parts;
    qsizetype count = 0;
    qsizetype bytes = 0;
};

struct StorageBackend::SendRound
{
    std::vector<SendFile> files;
    SendFile building; // the file being filled
    std::shared_ptr<FileWriting> writing;
    qsizetype bytes = 0;
    QStringList zones;
    std::size_t answered = 0;
    bool built = false;
    bool full = false;
    bool wrote = false; // a file went through, so the folder is there
    std::optional<StorageError> failure;
    QList<PendingRecordZoneChange> back; // what the files that failed carried
};

void StorageBackend::sendRound(const SyncScope& scope, const Done& done)
{
    auto round = std::make_shared<SendRound>();
    round->zones = zonesToSave();
    round->writing = std::make_shared<FileWriting>();
    round->writing->next = m_nextFile;
    round->writing->makeFolder = m_folderMissing;
    // A first sync stamps every record of the library as its answers come in.
    m_records.reserve(m_records.size() + m_pending.records().size());
    buildFiles(scope, done, round);
}

void StorageBackend::postFile(const SyncScope& scope, const Done& done, const std::shared_ptr<SendRound>& round)
{
    // The files go side by side on the worker's lanes, each on a connection of its own; into a folder still to
    // be made they go one after the other, the first making it.
    const std::size_t index = round->files.size();
    SendFile& file = round->building;
    m_worker->runOnLane<WriteResult>(
        m_folderMissing ? 0 : int(index),
        [writer = m_writer, writing = round->writing, parts = file.parts, count = file.count](SyncStorage& storage) {
            return writeFile(storage, writer, *writing, parts, count);
        },
        [self = shared_from_this(), scope, done, round, index](WriteResult result) {
            self->takeAnswer(*round, round->files[index], result);
            if (++round->answered == round->files.size() && round->built)
                self->endRound(scope, *round, done);
        });
    round->bytes += file.bytes;
    round->files.push_back(std::move(file));
    file = {};
}

void StorageBackend::buildFiles(const SyncScope& scope, const Done& done, const std::shared_ptr<SendRound>& round)
{
    // As many batches as fit one round; what they carry leaves the pending list now and comes back on failure.
    // The round goes as files of about kFileBytes each. A file's lines are written on the pool and a lane of
    // the worker sends it while the next file is built, so a first sync of a big library is mostly uploaded by
    // the time its last batch is built, and no file waits for the answer to the one before. Once a file is
    // sent, the next is built after the answers already in, so that taking them in does not wait for the end.
    SendFile& file = round->building;
    while (m_delegate && round->bytes < kSegmentBytes && !round->failure) {
        auto batch = m_delegate->nextRecordZoneChangeBatch(scope, *this);
        if (!batch)
            break;
        m_pending.remove(*batch);
        QList<SyncRecord> saves = std::move(batch->recordsToSave);
        for (SyncRecord& record : saves)
            record.setChangeTag(newTag());
        file.bytes += batch->saveBytes;
        QList<SyncRecord> deletions;
        deletions.reserve(batch->recordIdsToDelete.size());
        for (const SyncRecordId& id : batch->recordIdsToDelete) {
            SyncRecord record(SyncCodec::kRecordType, id);
            record.setChangeTag(newTag());
            deletions.append(std::move(record));
        }
        const qsizetype count = saves.size() + deletions.size();
        auto part = std::make_shared<SentPart>(m_clock + 1, std::move(saves), std::move(deletions));
        m_clock += count;
        file.count += count;
        // Written on the pool, or by the worker when it needs them first.
        QThreadPool::globalInstance()->start([part] { part->lines(); });
        file.parts.append(std::move(part));
        if (file.bytes >= kFileBytes) {
            postFile(scope, done, round);
            if (round->bytes < kSegmentBytes) {
                m_worker->later(
                    [self = shared_from_this(), scope, done, round] { self->buildFiles(scope, done, round); });
                return;
            }
        }
    }
    if (file.count > 0)
        postFile(scope, done, round);
    round->full = round->bytes >= kSegmentBytes && !round->failure;
    if (round->files.empty()) {
        // Only deletions of zones (the one folder is never removed from here), or a zone whose folder this
        // check's listing found: there is nothing to write.
        if (round->zones.isEmpty() || m_folderFound) {
            m_pending.clearDatabase();
            if (!round->zones.isEmpty())
                emitEvent(SyncEvents::SentDatabaseChanges{round->zones, {}});
            emitState();
            emitEvent(SyncEvents::DidSendChanges{});
            return done(std::nullopt);
        }
        postFile(scope, done, round); // no records: the folder alone is made
    }
    round->built = true;
    if (round->answered == round->files.size())
        endRound(scope, *round, done);
}

void StorageBackend::takeAnswer(SendRound& round, SendFile& file, const WriteResult& result)
{
    if (result.error) {
        m_folderFound = false;
        if (!round.failure)
            round.failure = result.error;
        // What the file carried waits again.
        for (const auto& part : std::as_const(file.parts)) {
            for (const SyncRecord& record : part->saves())
                round.back.append(PendingRecordZoneChange::save(record.id()));
            for (const SyncRecord& record : part->deletions())
                round.back.append(PendingRecordZoneChange::remove(record.id()));
        }
        file.parts.clear();
        return;
    }
    if (!round.wrote) {
        round.wrote = true;
        m_folderSeen = true;
        m_folderMissing = false;
        if (!round.zones.isEmpty()) {
            m_pending.clearDatabase();
            emitEvent(SyncEvents::SentDatabaseChanges{round.zones, {}});
        }
    }
    if (!result.name.isEmpty()) {
        m_nextFile = std::max(m_nextFile, result.number + 1);
        m_seen.insert(result.name, result.tag);
    }
    // Each batch goes on in its own event, as it was taken. The records move into it: the file is done with them
    // (its lines were written before the answer came).
    for (const auto& part : std::as_const(file.parts)) {
        QList<SyncRecord>& saves = part->saves();
        part->dropLines();
        qint64 clock = part->firstClock();
        for (const SyncRecord& record : std::as_const(saves))
            m_records.insert(record.name(), {clock++, record.changeTag(), false});
        SyncEvents::SentRecordZoneChanges event;
        event.deletedRecordIds.reserve(part->deletions().size());
        for (const SyncRecord& record : part->deletions()) {
            m_records.insert(record.name(), {clock++, record.changeTag(), true});
            event.deletedRecordIds.append(record.id());
        }
        event.savedRecords = std::move(saves);
        emitEvent(event);
        // A big batch's records are let go on the pool: freeing them here would hold up the answers and batches
        // still to come.
        if (event.savedRecords.size() >= kFreedAside)
            QThreadPool::globalInstance()->start([records = std::move(event.savedRecords)] {});
    }
    file.parts.clear();
}

void StorageBackend::endRound(const SyncScope& scope, SendRound& round, const Done& done)
{
    if (round.failure) {
        // Back to the pending list, unless a newer change of the same record is waiting already.
        QSet<QString> waiting;
        for (const PendingRecordZoneChange& change : m_pending.records())
            waiting.insert(change.id.name);
        round.back.removeIf(
            [&waiting](const PendingRecordZoneChange& change) { return waiting.contains(change.id.name); });
        m_pending.add(round.back);
        emitState();
        return done(error(*round.failure));
    }
    if (round.full)
        return sendRound(scope, done);
    emitState();
    emitEvent(SyncEvents::DidSendChanges{});
    done(std::nullopt);
}
