/*
 * Gathers the problems to show from the followed store and, only while the sync setting is on,
 * from the sync status, and emits changed whenever either reports a change or that setting flips.
 */
#include "toasts/Problems.h"

#include "base/Defaults.h"
#include "store/LinkStore.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

Problems::Problems(const Defaults& defaults, const SyncStatus& sync, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_sync(sync)
{
    connect(&sync, &SyncStatus::problemChanged, this, &Problems::changed);
    // A sync switched off has nothing left to fail; switched on again, its last problem stands until a check.
    connect(&defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SyncEngine::kSettingKey))
            emit changed();
    });
}

void Problems::follow(const LinkStore& store)
{
    // Kept in a QPointer, so a destroyed store reads as null in all() and drops out of the list.
    m_store = &store;
    connect(&store, &LinkStore::problemChanged, this, &Problems::changed);
    // Announced at once, since the store may already carry a problem.
    emit changed();
}

QStringList Problems::all() const
{
    QStringList problems;
    if (m_store) {
        if (const auto written = m_store->problem())
            problems.append(*written);
    }
    if (m_defaults.boolValue(QLatin1String(SyncEngine::kSettingKey))) {
        if (const auto sync = m_sync.problem())
            problems.append(*sync);
    }
    return problems;
}

std::optional<QString> Problems::text(const QString& between) const
{
    const QStringList problems = all();
    if (problems.isEmpty())
        return std::nullopt;
    return problems.join(between);
}
