// Merging links, deletions and folder settings received from the user's other machines, and the snapshot of
// the synced settings that is sent.
//
// Received records are written without being marked as local changes: each one the merge inserts or
// replaces becomes its own snapshot entry, each one it deletes loses its entry, so the write step that
// follows stamps nothing, reports nothing back to sync and records no deletion for them.

#include "sync/SyncMerge.h"

#include "store/FolderName.h"
#include "store/LinkStore.h"
#include "store/SettingsClock.h"
#include "sync/SyncCodec.h"
#include "sync/SyncLinkIndex.h"
#include "sync/SyncedSettings.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <vector>

namespace SyncMerge {

namespace {

// The list with `arriving` put in, each ahead of the first link saved strictly earlier, so that links saved at
// the same moment stay ahead: as if they were put in one by one from the newest, in one pass over the list.
QList<SavedLink> withArrivals(const QList<SavedLink>& list, QList<SavedLink> arriving)
{
    // Their places are sorted, not the links themselves: a link is large to move, and a first sync brings a
    // whole library. Valid times order as their instants do, which compare far faster than dates; an invalid one
    // has an order of its own among them, so with one of those the dates are compared.
    std::vector<qsizetype> order(static_cast<std::size_t>(arriving.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    const bool allValid =
        std::all_of(arriving.cbegin(), arriving.cend(), [](const SavedLink& l) { return l.savedAt.isValid(); });
    if (allValid) {
        std::vector<qint64> instants;
        instants.reserve(order.size());
        for (const SavedLink& l : std::as_const(arriving))
            instants.push_back(l.savedAt.toMSecsSinceEpoch());
        std::stable_sort(order.begin(), order.end(), [&instants](qsizetype a, qsizetype b) {
            return instants[std::size_t(a)] > instants[std::size_t(b)];
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&arriving](qsizetype a, qsizetype b) {
            return arriving.at(a).savedAt > arriving.at(b).savedAt;
        });
    }
    const auto nth = [&](std::size_t n) -> SavedLink& { return arriving[order[n]]; };
    QList<SavedLink> merged;
    merged.reserve(list.size() + arriving.size());
    std::size_t next = 0;
    // The first link saved earlier than an arrival can only lie further on for an arrival saved earlier still.
    for (const SavedLink& link : list) {
        while (next < order.size() && link.savedAt < nth(next).savedAt)
            merged.append(std::move(nth(next++)));
        merged.append(link);
    }
    while (next < order.size())
        merged.append(std::move(nth(next++)));
    return merged;
}

} // namespace

Received Received::of(SavedLink link)
{
    link.folder = FolderName::normalized(link.folder);
    Received received{std::move(link), {}, {}};
    received.time = SyncCodec::changeTime(received.link);
    received.digest = LibrarySnapshot::digest(received.link);
    return received;
}

QList<QUuid> apply(LinkStore& store, SyncLinkIndex& index, const QList<SavedLink>& links, const QList<QUuid>& deletions)
{
    std::vector<Received> readied;
    readied.reserve(std::size_t(links.size()));
    for (const SavedLink& link : links)
        readied.push_back(Received::of(link));
    return apply(store, index, std::move(readied), deletions);
}

QList<QUuid> apply(LinkStore& store, SyncLinkIndex& index, std::vector<Received> links, const QList<QUuid>& deletions)
{
    QList<QUuid> newerHere;
    const Tombstones& tombstones = store.tombstones();
    store.change([&](LibraryEdit& edit) {
        bool changed = false;
        // Links new here go in together once all are known: one at a time, each would copy the whole list.
        QList<SavedLink> arriving;
        QHash<QUuid, qsizetype> arrivingAt;
        // Room for all, which a first sync takes: they are few at any other time.
        arriving.reserve(qsizetype(links.size()));
        arrivingAt.reserve(qsizetype(links.size()));
        for (Received& each : links) {
            SavedLink& received = each.link;
            const QDateTime& receivedTime = each.time;
            // A deletion here at or after the received change keeps an older copy from coming back.
            if (!tombstones.isEmpty()) {
                const auto tombstone = tombstones.constFind(SavedLink::idText(received.id));
                if (tombstone != tombstones.constEnd() && *tombstone >= receivedTime)
                    continue;
            }
            const qsizetype at = index.position(store, received.id);
            const auto early = at < 0 ? arrivingAt.constFind(received.id) : arrivingAt.constEnd();
            const SavedLink* local = at >= 0                      ? &edit.links().at(at)
                                     : early != arrivingAt.cend() ? &arriving.at(*early)
                                                                  : nullptr;
            if (local && SyncCodec::changeTime(*local) > receivedTime) {
                newerHere.append(received.id);
                continue;
            }
            if (local && *local == received)
                continue;
            if (at >= 0) {
                // The received copy is newer, or as new but different: the tie goes to the other machine.
                const quint64 before = store.revision();
                edit.edit(
                    received.id, [&](SavedLink& l) { l = received; }, at);
                index.kept(store, before);
                edit.received(received, each.digest);
            } else {
                // Not in the list yet: the received copy itself goes in with the others.
                edit.received(received, each.digest);
                if (early != arrivingAt.cend()) {
                    arriving[*early] = std::move(received);
                } else {
                    arrivingAt.insert(received.id, arriving.size());
                    arriving.append(std::move(received));
                }
            }
            changed = true;
        }
        if (!arriving.isEmpty()) {
            edit.editAll([&](QList<SavedLink>& list) {
                list = withArrivals(list, std::move(arriving));
                return true;
            });
        }
        if (!deletions.isEmpty()) {
            // Applied whatever the local change time; they leave no deletion record here.
            const QSet<QUuid> going(deletions.cbegin(), deletions.cend());
            QSet<QUuid> gone;
            edit.removeIf([&](const SavedLink& l) {
                if (!going.contains(l.id))
                    return false;
                gone.insert(l.id);
                return true;
            });
            for (const QUuid& id : deletions) {
                if (gone.remove(id)) {
                    edit.forgotten(id);
                    changed = true;
                }
            }
        }
        return changed;
    });
    return newerHere;
}

QList<QUuid> apply(LinkStore& store, const QList<SavedLink>& links, const QList<QUuid>& deletions)
{
    SyncLinkIndex index;
    return apply(store, index, links, deletions);
}

bool apply(LinkStore& store, const SyncedSettings& received)
{
    const QDateTime localTime = store.settingsClock().settingsChangedAt().value_or(SyncedSettings::distantPast());
    if (received.changedAt < localTime)
        return false;
    if (received.changedAt == localTime && received == settings(store))
        return true;

    // The whole record replaces the eight settings. Their setters touch the clock, which stays silent while
    // paused; then the clock takes the received time, not now, so the record is not sent back.
    store.settingsClock().setPaused(true);
    store.folderSettings().replace(received);
    store.folderColors().replaceAll(received.folderColors);
    store.settingsClock().set(received.changedAt);
    store.settingsClock().setPaused(false);
    return true;
}

SyncedSettings settings(const LinkStore& store)
{
    return SyncedSettings{{store.folderSettings().value()},
                          store.folderColors().all(),
                          store.settingsClock().settingsChangedAt().value_or(SyncedSettings::distantPast())};
}

} // namespace SyncMerge
