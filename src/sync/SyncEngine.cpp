#include "sync/SyncEngine.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/InParts.h"
#include "base/SafeFile.h"
#include "store/LinkStore.h"
#include "store/OutsideInput.h"
#include "sync/AppActivity.h"
#include "sync/LaterBytes.h"
#include "sync/SyncCodec.h"
#include "sync/SyncContainer.h"
#include "sync/SyncLog.h"
#include "sync/SyncMerge.h"
#include "sync/SyncStatus.h"

#include <QFile>
#include <QSet>
#include <vector>

namespace {

const SyncScope kAllZones{};

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void logSkipped(const QString& name, OutsideInput::Field field)
{
    qCInfo(syncLog).noquote() << QStringLiteral("skipped %1: %2").arg(name, OutsideInput::tooLong(field));
}

// A received link's record decoded, and the first of its fields over the limits; `ready` once decoded.
struct ReceivedLink
{
    bool ready = false;
    std::optional<SyncMerge::Received> link;
    std::optional<OutsideInput::Field> over;

    static ReceivedLink of(const SyncRecord& record)
    {
        ReceivedLink received;
        received.ready = true;
        std::optional<SavedLink> link = SyncCodec::decodeLink(record);
        if (link)
            received.over = OutsideInput::oversized(*link);
        if (link && !received.over)
            received.link = SyncMerge::Received::of(std::move(*link));
        return received;
    }
};

// The id a record's name gives a link: only the canonical upper-case text names one; the same id in small
// letters names nothing.
std::optional<QUuid> linkIdNamed(const QString& name)
{
    const std::optional<QUuid> id = SavedLink::parseId(name);
    if (!id || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c >= u'a' && c <= u'f'; }))
        return std::nullopt;
    return id;
}

} // namespace

SyncEngine::SyncEngine(const Services& services, QObject* parent) : SyncBackendDelegate(parent), m_services(services)
{
    if (m_services.writeInBackground) {
        m_metaWriter = std::make_unique<QThreadPool>();
        m_metaWriter->setMaxThreadCount(1);
    }
}

SyncEngine::~SyncEngine()
{
    stop();
}

void SyncEngine::setStore(LinkStore* store)
{
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    m_linkIndex = {};
    m_ahead.clear();
    if (store) {
        connect(store, &LinkStore::localChanges, this, &SyncEngine::noteLocalChanges);
    }
}

QString SyncEngine::zone() const
{
    return SyncCodec::kZoneName;
}

SyncRecordId SyncEngine::recordId(const QString& name) const
{
    return {zone(), name};
}

QString SyncEngine::notEntitledProblem()
{
    return QStringLiteral("Choose where to keep your links: a WebDAV folder or a folder your sync tool copies.");
}

QString SyncEngine::describe(const SyncError& error)
{
    if (!error.reason.isEmpty())
        return error.reason;
    if (error.isCloud()) {
        switch (error.code) {
        case SyncError::NetworkUnavailable:
        case SyncError::NetworkFailure:
            return QStringLiteral("Offline. Brambin will sync when you're back online.");
        case SyncError::ServiceUnavailable:
        case SyncError::RequestRateLimited:
        case SyncError::ZoneBusy:
            return QStringLiteral("The cloud is busy. Brambin will try again shortly.");
        case SyncError::NotAuthenticated:
            return kSignInProblem;
        case SyncError::QuotaExceeded:
            return QStringLiteral("Your cloud storage is full.");
        default:
            break;
        }
    }
    return QStringLiteral("Sync hit a problem: ") + error.description;
}

// --- Lifecycle --------------------------------------------------------------------------------------------

void SyncEngine::start()
{
    if (!m_services.defaults.boolValue(QLatin1String(kSettingKey)) || m_engine)
        return;
    if (!entitled()) {
        setProblem(notEntitledProblem());
        return;
    }
    readMeta();
    const std::optional<QJsonObject> state = m_meta.stateObject();
    const bool firstRun = !state;
    // A first run queues the whole library; the state is written once, when the first check ends (or at a
    // stop before that), not once here and again after it.
    m_inCheck = firstRun;
    m_engine = m_services.container->makeBackend(state, this);
    if (firstRun) {
        m_engine->addPendingDatabaseChanges({{PendingDatabaseChange::Kind::SaveZone, zone()}});
        queueEverything();
        // The backend's identity on the server and the list of what is to go are on disk before the first
        // file goes up: a first sync cut short resumes as this computer, recognising what it sent already,
        // instead of starting over as a stranger and sending the library a second time.
        m_metaDirty = false;
        writeMeta();
        m_stateBeforeSend = true;
    }
    setProblem(std::nullopt);
    qCInfo(syncLog).noquote() << QStringLiteral("engine started (first run on this computer: %1)").arg(yesNo(firstRun));
    checkAccount();
    fetchNow();

    QPointer<SyncEngine> self(this);
    m_timer = m_services.scheduler.every(kCheckInterval, [self] {
        if (self)
            self->fetchNow();
    });
    m_watchInterval = kWatchFastest;
    watch();
    // Added on every start and never removed: after a stop they find no engine, and when two land together
    // the second is skipped as a check that is still running.
    if (m_services.activity) {
        connect(m_services.activity, &AppActivity::becameActive, this, &SyncEngine::fetchNow);
        connect(m_services.activity, &AppActivity::didWake, this, &SyncEngine::fetchNow);
    }
}

void SyncEngine::stop()
{
    m_inCheck = false;
    flushMeta();
    for (std::optional<Scheduler::Id>* timer : {&m_timer, &m_soon, &m_watch}) {
        if (*timer)
            m_services.scheduler.cancel(**timer);
        timer->reset();
    }
    m_checkAgain = false;
    m_engine.reset();
    m_ahead.clear();
    m_services.status.setWorking(false);
}

void SyncEngine::setContainer(SyncContainer* container)
{
    if (container == m_services.container)
        return;
    const bool wasRunning = running();
    stop();
    m_services.container = container;
    if (wasRunning || container)
        start();
}

void SyncEngine::setProblem(const std::optional<QString>& problem)
{
    ++m_problemSerial;
    m_problemClearsOnSuccess = !problem || !problem->startsWith(QLatin1String("Sign in"));
    m_services.status.setProblem(problem);
}

void SyncEngine::checkAccount()
{
    QPointer<SyncEngine> self(this);
    SyncContainer* container = m_services.container;
    m_services.scheduler.after(std::chrono::milliseconds(0), [self, container] {
        if (!self)
            return;
        container->accountStatus([self](SyncAccountStatus status, std::optional<SyncError> error) {
            // A request that fails says nothing about the account; the checks report their own errors.
            if (self && !error && status != SyncAccountStatus::Available)
                self->setProblem(kSignInProblem);
        });
    });
}

bool SyncEngine::checkRunning() const
{
    const SyncStatus& status = m_services.status;
    return status.working() && status.startedAt() &&
           *status.startedAt() > m_services.clock.now().addSecs(-kCheckGraceSeconds);
}

void SyncEngine::sendSoon()
{
    m_watchInterval = kWatchFastest;
    if (!m_engine || m_soon)
        return;
    QPointer<SyncEngine> self(this);
    m_soon = m_services.scheduler.after(kSendDelay, [self] {
        if (!self)
            return;
        self->m_soon.reset();
        // A change noted while a check sends may have missed its batches: another check follows that one.
        if (self->checkRunning())
            self->m_checkAgain = true;
        else
            self->fetchNow();
    });
}

void SyncEngine::watch()
{
    if (!m_engine || !m_engine->canWatch() || m_watch)
        return;
    QPointer<SyncEngine> self(this);
    m_watch = m_services.scheduler.after(m_watchInterval, [self] {
        if (!self)
            return;
        self->m_watch.reset();
        self->look();
    });
}

void SyncEngine::look()
{
    if (!m_engine)
        return;
    if (checkRunning())
        return watch();
    QPointer<SyncEngine> self(this);
    std::shared_ptr<SyncBackend> engine = m_engine;
    engine->lookForChanges([self, engine](std::optional<SyncError> error, bool changed) {
        if (!self || self->m_engine != engine)
            return;
        const auto slowDown = [&self] {
            self->m_watchInterval = std::min(std::max(self->m_watchInterval * 2, kWatchSlowest), kWatchFailingSlowest);
        };
        if (error) {
            slowDown();
        } else if (changed || self->m_lastCheckFailed || !engine->pendingRecordZoneChanges().isEmpty() ||
                   !engine->pendingDatabaseChanges().isEmpty()) {
            // A check that keeps failing while the server answers (a full disk, a refused write) is tried less
            // and less often, not at every look.
            if (self->m_lastCheckFailed)
                slowDown();
            else
                self->m_watchInterval = kWatchFastest;
            self->fetchNow();
        } else {
            self->m_watchInterval = std::min(self->m_watchInterval * 3 / 2, kWatchSlowest);
        }
        self->watch();
    });
}

void SyncEngine::fetchNow()
{
    if (!m_engine)
        return;
    SyncStatus& status = m_services.status;
    const QDateTime now = m_services.clock.now();
    if (checkRunning())
        return;
    // This check sends what the changes noted so far asked for.
    if (m_soon) {
        m_services.scheduler.cancel(*m_soon);
        m_soon.reset();
    }
    status.setWorking(true);
    status.setStartedAt(now);
    m_inCheck = true;
    qCInfo(syncLog).noquote() << "check: fetching";
    requeueRefused();

    // The check holds the engine it started with, so a stop meanwhile lets it finish and report.
    QPointer<SyncEngine> self(this);
    std::shared_ptr<SyncBackend> engine = m_engine;
    const quint64 serial = m_problemSerial;
    m_services.scheduler.after(std::chrono::milliseconds(0), [self, engine, now, serial] {
        if (!self)
            return;
        engine->fetchChanges(kAllZones, [self, engine, now, serial](std::optional<SyncError> error) {
            if (!self)
                return;
            // A fetch cut short by an error still leaves its state on disk.
            if (error) {
                self->endCheck();
                return self->finishCheck(now, serial, error);
            }
            // The state a first run wrote at its start must be on disk before anything goes up.
            if (self->m_stateBeforeSend && self->m_metaWriter)
                self->m_metaWriter->waitForDone();
            self->m_stateBeforeSend = false;
            engine->sendChanges(kAllZones, [self, now, serial](std::optional<SyncError> sendError) {
                if (!self)
                    return;
                self->endCheck();
                self->finishCheck(now, serial, sendError);
            });
        });
        // The first batches of the saves waiting are built while the fetch is under way: unless it brings a
        // change, they are what the send after it asks for (a first sync sends the whole library).
        if (self && self->m_engine == engine && self->m_ahead.isEmpty())
            self->buildFurther(engine->pendingRecordZoneChanges(), 0);
    });
}

void SyncEngine::finishCheck(const QDateTime& startedAt, quint64 problemSerial, const std::optional<SyncError>& error)
{
    SyncStatus& status = m_services.status;
    const QDateTime now = m_services.clock.now();
    if (!error) {
        const double seconds = double(startedAt.msecsTo(now)) / 1000.0;
        qCInfo(syncLog).noquote() << QStringLiteral("check: done in %1 s").arg(seconds, 0, 'f', 1);
        status.setLastSynced(now);
        // A record that failed during this very check keeps its problem in view, and so does one the server
        // still refuses; "Sign in" problems stay until a new start, a fresh error or an account event.
        if (const auto refused = refusedProblem())
            setProblem(refused);
        else if (status.problem() && m_problemClearsOnSuccess && problemSerial == m_problemSerial)
            setProblem(std::nullopt);
    } else {
        qCWarning(syncLog).noquote() << QStringLiteral("check failed: %1").arg(error->fullDescription());
        setProblem(describe(*error));
    }
    // A newer check that replaced the start time owns the working flag now.
    if (status.startedAt() == startedAt)
        status.setWorking(false);
    m_lastCheckFailed = error.has_value();
    // After a failure the watch, slowed down, or the timer tries again; not a check every few seconds.
    if (m_checkAgain && !checkRunning()) {
        m_checkAgain = false;
        if (!error)
            sendSoon();
    }
}

// --- Engine state file ------------------------------------------------------------------------------------

void SyncEngine::readMeta()
{
    // What is still being written is what this start must read.
    if (m_metaWriter)
        m_metaWriter->waitForDone();
    heldState();
    QFile file(m_services.metaPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (auto meta = SyncMeta::fromJson(file.readAll())) {
        m_meta = std::move(*meta);
        m_newState = nullptr;
        m_newStateJson = nullptr;
        m_newStateLater = nullptr;
    }
}

void SyncEngine::heldState()
{
    if (!m_stateLater)
        return;
    m_meta.stateJson = m_stateLater->bytes();
    m_meta.state.reset();
    m_stateLater.reset();
}

void SyncEngine::writeMeta()
{
    if (m_metaWriter && m_newStateLater) {
        // Taken now, written as JSON on the writer's thread: a first sync's state holds a stamp per link.
        if (auto make = m_newStateLater()) {
            m_stateLater = std::make_shared<LaterBytes>(std::move(make));
            m_meta.stateJson.clear();
            m_meta.state.reset();
        }
    } else if (m_newStateJson) {
        // Written as the backend wrote it; the object is read back from it only at a start without the file.
        if (QByteArray json = m_newStateJson(); !json.isEmpty()) {
            m_meta.stateJson = std::move(json);
            m_meta.state.reset();
        }
    } else if (m_newState) {
        if (auto state = m_newState()) {
            m_meta.state = std::move(*state);
            m_meta.stateJson.clear();
        }
    }
    if (!m_stateLater || !m_meta.stateJson.isEmpty() || m_meta.state)
        m_stateLater.reset();
    m_newState = nullptr;
    m_newStateJson = nullptr;
    m_newStateLater = nullptr;
    if (!m_metaWriter) {
        SafeFile::write(m_services.metaPath, m_meta.toJson());
        return;
    }
    const quint64 serial = ++*m_metaSerial;
    m_metaWriter->start(
        [meta = m_meta, later = m_stateLater, path = m_services.metaPath, serial, latest = m_metaSerial]() mutable {
            if (serial != *latest)
                return;
            if (later)
                meta.stateJson = later->bytes();
            SafeFile::write(path, meta.toJson());
        });
}

void SyncEngine::saveMeta()
{
    if (m_busy || m_inCheck) {
        m_metaDirty = true;
        return;
    }
    m_metaDirty = false;
    writeMeta();
}

void SyncEngine::endCheck()
{
    m_inCheck = false;
    // Records built ahead that the check did not take would only hold the store's list as it was.
    m_ahead.clear();
    flushMeta();
}

void SyncEngine::flushMeta()
{
    m_busy = false;
    if (m_metaDirty)
        saveMeta();
}

void SyncEngine::archive(const SyncRecord& record)
{
    m_meta.systemFields.archive(record);
}

bool SyncEngine::holds(const SyncRecord& record) const
{
    if (record.changeTag().isEmpty())
        return false;
    const QString* held = m_meta.systemFields.heldTag(record.name());
    return held && *held == record.changeTag();
}

void SyncEngine::forgetSystemFields(const QString& name)
{
    m_meta.systemFields.remove(name);
}

// --- Queueing ---------------------------------------------------------------------------------------------

void SyncEngine::queueEverything()
{
    if (!m_engine || !m_store)
        return;
    QList<PendingRecordZoneChange> changes;
    changes.reserve(m_store->links().size() + 1);
    for (const SavedLink& link : m_store->links())
        changes.append(PendingRecordZoneChange::save(recordId(SavedLink::idText(link.id))));
    changes.append(PendingRecordZoneChange::save(recordId(SyncCodec::kSettingsName)));
    // Each is archived as its save goes through: room for all at once rather than growing step by step.
    m_meta.systemFields.reserve(m_meta.systemFields.size() + changes.size());
    m_meta.refusedSaves.clear();
    m_engine->addPendingRecordZoneChanges(changes);
}

void SyncEngine::noteLocalChanges(const QList<QUuid>& saved, const QList<QUuid>& deleted)
{
    if (!m_engine || (saved.isEmpty() && deleted.isEmpty()))
        return;
    QList<PendingRecordZoneChange> changes;
    for (const QUuid& id : saved)
        changes.append(PendingRecordZoneChange::save(recordId(SavedLink::idText(id))));
    for (const QUuid& id : deleted)
        changes.append(PendingRecordZoneChange::remove(recordId(SavedLink::idText(id))));
    forgetRefused(saved + deleted);
    m_engine->addPendingRecordZoneChanges(changes);
    sendSoon();
}

void SyncEngine::forgetRefused(const QList<QUuid>& ids)
{
    for (const QUuid& id : ids) {
        const QString name = SavedLink::idText(id);
        m_meta.refusedSaves.remove(name);
        m_meta.refusedDeletes.remove(name);
    }
}

void SyncEngine::requeueRefused()
{
    if (!m_engine || (m_meta.refusedSaves.isEmpty() && m_meta.refusedDeletes.isEmpty()))
        return;
    QList<PendingRecordZoneChange> changes;
    for (auto it = m_meta.refusedSaves.cbegin(); it != m_meta.refusedSaves.cend(); ++it)
        changes.append(PendingRecordZoneChange::save(recordId(it.key())));
    for (auto it = m_meta.refusedDeletes.cbegin(); it != m_meta.refusedDeletes.cend(); ++it)
        changes.append(PendingRecordZoneChange::remove(recordId(it.key())));
    m_engine->addPendingRecordZoneChanges(changes);
}

std::optional<QString> SyncEngine::refusedProblem() const
{
    if (!m_meta.refusedSaves.isEmpty())
        return m_meta.refusedSaves.first();
    if (!m_meta.refusedDeletes.isEmpty())
        return m_meta.refusedDeletes.first();
    return std::nullopt;
}

void SyncEngine::noteSettingsChanged()
{
    queueSave(SyncCodec::kSettingsName);
}

void SyncEngine::queueSave(const QString& name)
{
    if (!m_engine)
        return;
    m_engine->addPendingRecordZoneChanges({PendingRecordZoneChange::save(recordId(name))});
    sendSoon();
}

// --- Sending ----------------------------------------------------------------------------------------------

std::optional<SyncRecord> SyncEngine::record(const SyncRecordId& id) const
{
    if (!m_store)
        return std::nullopt;
    const bool settings = id.name == SyncCodec::kSettingsName;
    const SavedLink* link = settings ? nullptr : linkNamed(id.name);
    if (!settings && !link)
        return std::nullopt;
    if (!settings)
        return linkRecord(id, *link, m_meta.systemFields);
    SyncRecord record = restoredRecord(id, m_meta.systemFields);
    SyncCodec::fillSettings(record, SyncMerge::settings(*m_store));
    return record;
}

SyncRecord SyncEngine::restoredRecord(const SyncRecordId& id, const SyncArchive& archive)
{
    // Built on the stored system fields, the save carries the server's change tag and is an update.
    if (auto restored = archive.restore(id.name);
        restored && restored->id() == id && restored->type() == SyncCodec::kRecordType)
        return std::move(*restored);
    return SyncRecord(SyncCodec::kRecordType, id);
}

SyncRecord SyncEngine::linkRecord(const SyncRecordId& id, const SavedLink& link, const SyncArchive& archive)
{
    SyncRecord record = restoredRecord(id, archive);
    SyncCodec::fillLink(record, link);
    return record;
}

struct SyncEngine::Ahead
{
    // What the pool's threads read and fill, kept by them until they are done.
    struct Work
    {
        QList<SyncRecord> records;  // the system fields restored, filled with their links by the pool
        QList<SavedLink> links;     // the store's list as it stood, shared rather than copied
        QList<qsizetype> positions; // each record's link in it
    };
    quint64 revision = 0; // the store's, when its list was taken
    // The changes of the pending list it covers, [from, end), counted from the front of the list as it stands.
    qsizetype from = 0;
    qsizetype end = 0;
    std::shared_ptr<Work> work;
    std::optional<InParts> parts;
};

std::shared_ptr<SyncEngine::Ahead> SyncEngine::startBuilding(const QList<PendingRecordZoneChange>& pending,
                                                             qsizetype from) const
{
    constexpr qsizetype kAtLeast = 64;
    constexpr qsizetype kPerTask = 50;
    if (!m_store)
        return nullptr;
    // The store's list is held as it stands (an edit meanwhile gives the store a list of its own) and the
    // system fields are restored here, so the store and the archive may change while the pool's threads build.
    auto work = std::make_shared<Ahead::Work>();
    work->links = m_store->links();
    work->records.reserve(SyncBatch::kMaxRecords);
    work->positions.reserve(SyncBatch::kMaxRecords);
    qsizetype last = from; // one past the last change looked at
    for (; last < pending.size() && work->records.size() < SyncBatch::kMaxRecords; ++last) {
        const PendingRecordZoneChange& change = pending.at(last);
        if (change.kind != PendingRecordZoneChange::Kind::Save || change.id.name == SyncCodec::kSettingsName)
            continue;
        if (const qsizetype at = linkPosition(change.id.name); at >= 0) {
            work->records.append(restoredRecord(change.id, m_meta.systemFields));
            work->positions.append(at);
        }
    }
    if (work->records.size() < kAtLeast)
        return nullptr;
    auto ahead = std::make_shared<Ahead>();
    ahead->revision = m_store->revision();
    ahead->from = from;
    ahead->end = last;
    ahead->work = work;
    SyncRecord* out = work->records.data();
    ahead->parts.emplace(work->records.size(), kPerTask, [work, out](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            SyncCodec::fillLink(out[i], work->links.at(work->positions.at(i)));
    });
    return ahead;
}

QList<SyncRecord> SyncEngine::buildAhead(const QList<PendingRecordZoneChange>& pending)
{
    // Records started ahead hold while the store has not changed since and no answer changed their archived
    // fields; the batch takes them by name, in order, and builds any other it asks for. The front of what was
    // started must be the front of the list, else none of it is taken.
    if (!m_ahead.isEmpty()) {
        const std::shared_ptr<Ahead> ahead = m_ahead.takeFirst();
        if (m_store && m_store->revision() == ahead->revision && ahead->from == 0) {
            ahead->parts->wait();
            QList<SyncRecord> records = std::move(ahead->work->records);
            const bool hold = std::all_of(records.cbegin(), records.cend(), [this](const SyncRecord& record) {
                return restoredRecord(record.id(), m_meta.systemFields).changeTag() == record.changeTag();
            });
            if (hold)
                return records;
        }
        m_ahead.clear();
    }
    auto now = startBuilding(pending, 0);
    if (!now)
        return {};
    now->parts->wait();
    return std::move(now->work->records);
}

void SyncEngine::buildFurther(const QList<PendingRecordZoneChange>& pending, qsizetype from)
{
    while (m_ahead.size() < kBatchesAhead) {
        const qsizetype next = m_ahead.isEmpty() ? from : m_ahead.constLast()->end;
        if (next >= pending.size())
            return;
        auto started = startBuilding(pending, next);
        if (!started)
            return;
        m_ahead.append(std::move(started));
    }
}

qsizetype SyncEngine::linkPosition(const QString& name) const
{
    const std::optional<QUuid> id = linkIdNamed(name);
    return id ? m_linkIndex.position(*m_store, *id) : -1;
}

const SavedLink* SyncEngine::linkNamed(const QString& name) const
{
    const std::optional<QUuid> id = linkIdNamed(name);
    return id ? m_linkIndex.find(*m_store, *id) : nullptr;
}

std::optional<SyncBatch> SyncEngine::nextRecordZoneChangeBatch(const SyncScope& scope, SyncBackend& backend)
{
    // Every batch is asked for with the whole pending list; without a zone filter it is used as it stands, so
    // a first run does not copy the library's worth of changes once per batch.
    QList<PendingRecordZoneChange> pending = backend.pendingRecordZoneChanges();
    if (scope.zones)
        pending.removeIf([&scope](const PendingRecordZoneChange& change) { return !scope.contains(change.id.zone); });
    // A save of a link deleted after it was queued can never be built; it leaves the engine's state so it
    // is not asked for again and again.
    QList<PendingRecordZoneChange> vanished;
    // The batch asks for the saves in the pending list's order, the order they were built ahead in: the next
    // one built is the one asked for, unless the save asked for was not built ahead (not a link's).
    QList<SyncRecord> ahead = buildAhead(pending);
    qsizetype next = 0;
    auto batch = SyncBatch::make(pending, [this, &vanished, &ahead, &next](const SyncRecordId& id) {
        if (next < ahead.size() && ahead.at(next).name() == id.name)
            return std::optional<SyncRecord>(std::move(ahead[next++]));
        auto built = record(id);
        if (!built && m_store) {
            vanished.append(PendingRecordZoneChange::save(id));
            m_meta.refusedSaves.remove(id.name);
        }
        return built;
    });
    // The changes the batch went through, left out or not, are the front of the list; the records of the next
    // batches are built while this one goes on its way, a few batches ahead, so that the pool's threads have
    // them done by the time they are asked for.
    const qsizetype through =
        batch ? batch->recordsToSave.size() + batch->recordIdsToDelete.size() + vanished.size() : pending.size();
    if (!m_ahead.isEmpty() && m_ahead.constFirst()->from != through)
        m_ahead.clear();
    buildFurther(pending, through);
    // Counted from the front of the list once the batch has left it.
    for (const std::shared_ptr<Ahead>& started : std::as_const(m_ahead)) {
        started->from -= through;
        started->end -= through;
    }
    if (!vanished.isEmpty())
        backend.removePendingRecordZoneChanges(vanished);
    return batch;
}

// --- Events -----------------------------------------------------------------------------------------------

void SyncEngine::handleEvent(const SyncEvent& event, SyncBackend&)
{
    if (!m_store)
        return;
    std::visit(
        [this](const auto& e) {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, SyncEvents::WillFetchChanges> ||
                          std::is_same_v<Event, SyncEvents::WillSendChanges>)
                m_busy = true;
            if constexpr (std::is_same_v<Event, SyncEvents::DidFetchChanges> ||
                          std::is_same_v<Event, SyncEvents::DidSendChanges>)
                flushMeta();
            if constexpr (std::is_same_v<Event, SyncEvents::DidFetchChanges> ||
                          std::is_same_v<Event, SyncEvents::DidSendChanges>)
                m_services.status.setLastSynced(m_services.clock.now());
            else
                handle(e);
        },
        event);
}

void SyncEngine::handle(const SyncEvents::StateUpdate& event)
{
    m_newState = event.state;
    m_newStateJson = event.json;
    m_newStateLater = event.jsonLater;
    saveMeta();
}

void SyncEngine::handle(const SyncEvents::AccountChange& event)
{
    using Kind = SyncEvents::AccountChange::Kind;
    if (event.kind == Kind::SignIn) {
        queueEverything();
        // With an account back, the next check that goes through shows sync works again.
        m_problemClearsOnSuccess = true;
        return;
    }
    m_meta = SyncMeta();
    m_newState = nullptr;
    m_newStateJson = nullptr;
    m_newStateLater = nullptr;
    m_stateLater.reset();
    saveMeta();
    setProblem(kSignInProblem);
    if (event.kind == Kind::SwitchAccounts) {
        // The forgotten state makes the next launch a first run, which sends the whole library to the new
        // account; doing it now keeps the links made before the switch from waiting for that launch.
        m_problemClearsOnSuccess = true;
        if (m_engine)
            m_engine->addPendingDatabaseChanges({{PendingDatabaseChange::Kind::SaveZone, zone()}});
        queueEverything();
    }
}

void SyncEngine::handle(const SyncEvents::FetchedDatabaseChanges& event)
{
    for (const SyncEvents::ZoneDeletion& deletion : event.deletions) {
        if (deletion.zone != zone())
            continue;
        // Whatever the reason, the server lost everything: forget the change tags and send it all again.
        m_meta.systemFields.clear();
        saveMeta();
        if (m_engine)
            m_engine->addPendingDatabaseChanges({{PendingDatabaseChange::Kind::SaveZone, zone()}});
        queueEverything();
        return;
    }
}

void SyncEngine::handle(const SyncEvents::FetchedRecordZoneChanges& event)
{
    qCInfo(syncLog).noquote() << QStringLiteral("received %1 changes, %2 deletions")
                                     .arg(event.modifications.size())
                                     .arg(event.deletions.size());
    if (!event.modifications.isEmpty() || !event.deletions.isEmpty()) {
        m_services.status.setLastReceived(m_services.clock.now());
        m_watchInterval = kWatchFastest;
    }

    // The links' payloads are decoded, checked against the limits and readied for the merge first, on the pool's
    // threads and this one together: a first sync from a full folder receives the whole library in one event. A
    // record held already is most likely skipped below; one that was not decoded here is decoded when it is taken.
    const QList<SyncRecord>& received = event.modifications;
    // The archive is only read while the parts run.
    std::vector<ReceivedLink> decoded(static_cast<std::size_t>(received.size()));
    inParts(received.size(), 200, [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const SyncRecord& record = received.at(i);
            if (!holds(record) && record.name() != SyncCodec::kSettingsName)
                decoded[std::size_t(i)] = ReceivedLink::of(record);
        }
    });
    std::vector<SyncMerge::Received> links;
    links.reserve(std::size_t(received.size()));
    m_meta.systemFields.reserve(m_meta.systemFields.size() + received.size());
    std::optional<SyncedSettings> settings;
    bool hadSettings = false;
    for (qsizetype i = 0; i < received.size(); ++i) {
        const SyncRecord& record = received.at(i);
        // A version this engine sent or took in already (a fetch after a send hands back every record sent).
        if (!m_meta.systemFields.archiveNew(record))
            continue;
        if (record.name() == SyncCodec::kSettingsName) {
            hadSettings = true;
            settings = SyncCodec::decodeSettings(record);
            if (settings && skipsOversized(*settings))
                settings.reset();
            continue;
        }
        ReceivedLink& link = decoded[std::size_t(i)];
        if (!link.ready)
            link = ReceivedLink::of(record);
        if (link.over)
            logSkipped(record.name(), *link.over);
        else if (link.link)
            links.push_back(std::move(*link.link));
    }
    QList<QUuid> deletions;
    for (const SyncEvents::RecordDeletion& deletion : event.deletions) {
        forgetSystemFields(deletion.id.name);
        if (auto id = SavedLink::parseId(deletion.id.name))
            deletions.append(*id);
    }
    saveMeta();
    const qsizetype applied = qsizetype(links.size());
    const QList<QUuid> newerHere = SyncMerge::apply(*m_store, m_linkIndex, std::move(links), deletions);
    qCInfo(syncLog).noquote() << QStringLiteral("applied %1 links, %2 deletions; %3 newer here, sending back")
                                     .arg(applied)
                                     .arg(deletions.size())
                                     .arg(newerHere.size());
    dropSentAlready(received, newerHere);
    noteLocalChanges(newerHere, {});
    if (hadSettings && settings)
        applySettings(*settings);
}

void SyncEngine::dropSentAlready(const QList<SyncRecord>& received, const QList<QUuid>& newerHere)
{
    if (!m_engine || received.isEmpty())
        return;
    QSet<QString> waiting;
    for (const PendingRecordZoneChange& change : m_engine->pendingRecordZoneChanges()) {
        if (change.kind == PendingRecordZoneChange::Kind::Save && change.id.name != SyncCodec::kSettingsName)
            waiting.insert(change.id.name);
    }
    if (waiting.isEmpty())
        return;
    QSet<QString> newer;
    for (const QUuid& id : newerHere)
        newer.insert(SavedLink::idText(id));
    // The links are found here (the index is made on first use), their payloads made and compared on the pool's
    // threads and this one together: a first sync resumed after it was cut short receives what it sent before,
    // a library's worth of records.
    std::vector<std::pair<qsizetype, const SavedLink*>> candidates;
    for (qsizetype i = 0; i < received.size(); ++i) {
        const QString& name = received.at(i).name();
        if (!waiting.contains(name) || newer.contains(name))
            continue;
        if (const SavedLink* link = linkNamed(name))
            candidates.emplace_back(i, link);
    }
    std::vector<char> same(candidates.size(), 0);
    inParts(qsizetype(candidates.size()), 200, [&](qsizetype from, qsizetype to) {
        for (qsizetype c = from; c < to; ++c) {
            const auto& [i, link] = candidates[std::size_t(c)];
            same[std::size_t(c)] =
                SyncCodec::linkPayload(*link) == received.at(i).value(SyncCodec::kPayloadField).toByteArray();
        }
    });
    QList<PendingRecordZoneChange> held;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (same[c])
            held.append(PendingRecordZoneChange::save(received.at(candidates[c].first).id()));
    }
    if (held.isEmpty())
        return;
    qCInfo(syncLog).noquote() << QStringLiteral("%1 records waiting to go are on the server already").arg(held.size());
    // What was built ahead counted on the pending list as it stood.
    m_ahead.clear();
    m_engine->removePendingRecordZoneChanges(held);
}

bool SyncEngine::skipsOversized(const QString& name, const SavedLink& link) const
{
    const auto field = OutsideInput::oversized(link);
    if (field)
        logSkipped(name, *field);
    return field.has_value();
}

bool SyncEngine::skipsOversized(const SyncedSettings& settings) const
{
    using OutsideInput::Field;
    std::optional<Field> over;
    auto check = [&over](Field field, const QString& text) {
        if (!over && !OutsideInput::fits(field, text))
            over = field;
    };
    auto checkAll = [&check](Field field, const QStringList& texts) {
        for (const QString& text : texts)
            check(field, text);
    };
    checkAll(Field::Folder, settings.customFolders);
    checkAll(Field::Folder, settings.deletedBuiltIns);
    checkAll(Field::Folder, settings.avoidFolders);
    checkAll(Field::Folder, settings.folderRenames.keys() + settings.folderRenames.values());
    checkAll(Field::Folder, settings.folderNotes.keys());
    checkAll(Field::Note, settings.folderNotes.values());
    checkAll(Field::Folder, settings.folderColors.keys());
    for (const QStringList& folders : settings.siteMoves)
        checkAll(Field::Folder, folders);
    for (const QStringList& folders : settings.importedFolders)
        checkAll(Field::Folder, folders);
    if (over) {
        qCInfo(syncLog).noquote()
            << QStringLiteral("skipped %1: %2").arg(SyncCodec::kSettingsName, OutsideInput::tooLong(*over));
    }
    return over.has_value();
}

void SyncEngine::applySettings(const SyncedSettings& settings)
{
    if (!SyncMerge::apply(*m_store, settings)) {
        queueSave(SyncCodec::kSettingsName);
        return;
    }
    // The settings here are now the received record, time and all: a save still waiting (the one a first run
    // queues, say) would only send that record back.
    if (m_engine)
        m_engine->removePendingRecordZoneChanges({PendingRecordZoneChange::save(recordId(SyncCodec::kSettingsName))});
}

void SyncEngine::handle(const SyncEvents::SentRecordZoneChanges& event)
{
    qCInfo(syncLog).noquote() << QStringLiteral("sent %1 saves, %2 deletes, %3 failed")
                                     .arg(event.savedRecords.size())
                                     .arg(event.deletedRecordIds.size())
                                     .arg(event.failedRecordSaves.size());
    for (const SyncRecord& record : event.savedRecords) {
        archive(record);
        m_meta.refusedSaves.remove(record.name());
    }
    for (const SyncRecordId& id : event.deletedRecordIds)
        m_meta.refusedDeletes.remove(id.name);
    for (const SyncEvents::FailedRecordSave& failure : event.failedRecordSaves) {
        // The merge inside may have dropped the store; the rest of the batch then changes nothing more.
        if (!m_store)
            break;
        handleFailedSave(failure);
    }
    for (const SyncEvents::FailedRecordDelete& failure : event.failedRecordDeletes)
        handleFailedDelete(failure);
    saveMeta();
}

void SyncEngine::handleFailedDelete(const SyncEvents::FailedRecordDelete& failure)
{
    const QString name = failure.id.name;
    const SyncError& error = failure.error;
    // Nothing left to delete: done.
    if (error.isCloud() && (error.code == SyncError::UnknownItem || error.code == SyncError::ZoneNotFound)) {
        m_meta.refusedDeletes.remove(name);
        return;
    }
    qCWarning(syncLog).noquote() << QStringLiteral("delete failed %1: %2").arg(name, error.fullDescription());
    if (!error.isRetriedByEngine())
        m_meta.refusedDeletes.insert(name, describe(error));
    if (m_services.status.problem() != describe(error))
        setProblem(describe(error));
}

void SyncEngine::handleFailedSave(const SyncEvents::FailedRecordSave& failure)
{
    const QString name = failure.record.name();
    const SyncError& error = failure.error;
    const int code = error.isCloud() ? error.code : 0;
    switch (code) {
    case SyncError::UnknownItem:
        // The server no longer has it: forget its tag, and it goes again as a new record.
        forgetSystemFields(name);
        queueSave(name);
        return;
    case SyncError::ZoneNotFound:
        if (m_engine) {
            m_engine->addPendingDatabaseChanges({{PendingDatabaseChange::Kind::SaveZone, zone()}});
            queueSave(name);
        }
        return;
    case SyncError::ServerRecordChanged: {
        // Take the server's tag, then let the merge rule decide which copy stays.
        if (!error.serverRecord)
            return;
        archive(*error.serverRecord);
        if (name == SyncCodec::kSettingsName) {
            if (auto settings = SyncCodec::decodeSettings(*error.serverRecord))
                applySettings(*settings);
        } else if (auto link = SyncCodec::decodeLink(*error.serverRecord)) {
            // A server copy over the limits is not taken; the copy here goes again, over it.
            if (skipsOversized(name, *link))
                queueSave(name);
            else
                noteLocalChanges(SyncMerge::apply(*m_store, m_linkIndex, {*link}, {}), {});
        }
        return;
    }
    default:
        qCWarning(syncLog).noquote() << QStringLiteral("save failed %1: %2").arg(name, error.fullDescription());
        // The engine forgets a save it does not retry itself; kept here, it goes again at every check.
        if (!error.isRetriedByEngine())
            m_meta.refusedSaves.insert(name, describe(error));
        setProblem(describe(error));
        return;
    }
}
