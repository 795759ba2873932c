#include "store/LinkStore.h"

#include "store/Clock.h"
#include "store/Defaults.h"
#include "store/IsoDate.h"
#include "store/Prefs.h"
#include "store/SyncNotifier.h"
#include "store/Theme.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

namespace {

QPointer<LinkStore> s_current;

SyncNotifier& noSync()
{
    static NoSyncNotifier notifier;
    return notifier;
}

// The first record of each id wins, so a hand-edited file with a repeated id keeps a stable snapshot.
QHash<QUuid, SavedLink> snapshotOf(const QList<SavedLink>& links)
{
    QHash<QUuid, SavedLink> snapshot;
    snapshot.reserve(links.size());
    for (const SavedLink& link : links) {
        if (!snapshot.contains(link.id))
            snapshot.insert(link.id, link);
    }
    return snapshot;
}

bool equalApartFromUpdatedAt(const SavedLink& a, const SavedLink& b)
{
    if (a.updatedAt == b.updatedAt)
        return a == b;
    SavedLink blanked = a;
    blanked.updatedAt = b.updatedAt;
    return blanked == b;
}

} // namespace

LinkStore::LinkStore(const Services& services, QObject* parent)
    : QObject(parent), m_defaults(services.defaults), m_clock(services.clock), m_scheduler(services.scheduler),
      m_sync(services.sync ? *services.sync : noSync()), m_files(services.dataDir)
{
    if (services.theme)
        Prefs::applyTheme(m_defaults, *services.theme);
    load();
    s_current = this;
}

LinkStore::~LinkStore() = default;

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

LinkStore* LinkStore::current()
{
    return s_current.data();
}

void LinkStore::load()
{
    if (std::optional<Tombstones> tombstones = m_files.readTombstones())
        m_tombstones = std::move(*tombstones);
    if (std::optional<QList<SavedLink>> links = m_files.readLinks())
        m_links = std::move(*links);
    m_saved = snapshotOf(m_links);
}

void LinkStore::persist()
{
    const QDateTime now = IsoDate::wholeSeconds(m_clock.now());

    bool linksEdited = false;
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        const SavedLink& link = std::as_const(m_links)[i];
        const auto snapshot = m_saved.constFind(link.id);
        if ((snapshot == m_saved.cend() || !equalApartFromUpdatedAt(link, *snapshot)) && link.updatedAt != now) {
            m_links[i].updatedAt = now;
            linksEdited = true;
        }
    }

    QList<QUuid> changed;
    for (const SavedLink& link : std::as_const(m_links)) {
        const auto snapshot = m_saved.constFind(link.id);
        if (snapshot == m_saved.cend() || !(link == *snapshot))
            changed.append(link.id);
    }

    QHash<QUuid, SavedLink> refreshed = snapshotOf(m_links);
    QList<QUuid> vanished;
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (!refreshed.contains(it.key()))
            vanished.append(it.key());
    }

    bool tombstonesEdited = false;
    for (const QUuid& id : std::as_const(vanished)) {
        m_tombstones.insert(SavedLink::idText(id), now);
        tombstonesEdited = true;
    }

    m_sync.noteLocalChanges(changed, vanished);

    const QDateTime oldest = now.addSecs(-kTombstoneLifetime);
    tombstonesEdited |= m_tombstones.removeIf([&](const auto& entry) { return entry.value() < oldest; }) > 0;

    m_saved = std::move(refreshed);

    m_files.writeLinks(m_links);
    if (tombstonesEdited)
        m_files.writeTombstones(m_tombstones);

    // Observers hear of the change once the files agree with memory, so one that reacts by changing the
    // list again starts a fresh write instead of re-entering this one.
    if (linksEdited)
        emit linksChanged();
    if (tombstonesEdited)
        emit tombstonesChanged();
}

void LinkStore::setLinks(QList<SavedLink> links)
{
    if (links == m_links)
        return;
    m_links = std::move(links);
    emit linksChanged();
}

bool LinkStore::editLink(const QUuid& id, const std::function<void(SavedLink&)>& edit)
{
    const auto found = std::find_if(m_links.cbegin(), m_links.cend(), [&](const SavedLink& l) { return l.id == id; });
    if (found == m_links.cend())
        return false;
    const qsizetype index = found - m_links.cbegin();
    SavedLink link = *found;
    edit(link);
    if (!(link == m_links.at(index))) {
        m_links[index] = std::move(link);
        emit linksChanged();
    }
    return true;
}

void LinkStore::editLinks(const std::function<bool(QList<SavedLink>&)>& edit)
{
    if (edit(m_links))
        emit linksChanged();
}

void LinkStore::setSnapshot(const SavedLink& link)
{
    m_saved.insert(link.id, link);
}

void LinkStore::dropSnapshot(const QUuid& id)
{
    m_saved.remove(id);
}
