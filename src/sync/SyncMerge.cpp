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

#include <algorithm>

namespace SyncMerge {

QList<QUuid> apply(LinkStore& store, SyncLinkIndex& index, const QList<SavedLink>& links, const QList<QUuid>& deletions)
{
    QList<QUuid> newerHere;
    const Tombstones& tombstones = store.tombstones();
    store.change([&](LibraryEdit& edit) {
        bool changed = false;
        for (SavedLink received : links) {
            received.folder = FolderName::normalized(received.folder);
            const QDateTime receivedTime = SyncCodec::changeTime(received);
            // A deletion here at or after the received change keeps an older copy from coming back.
            const auto tombstone = tombstones.constFind(SavedLink::idText(received.id));
            if (tombstone != tombstones.constEnd() && *tombstone >= receivedTime)
                continue;
            const qsizetype at = index.position(store, received.id);
            if (at < 0) {
                // Ahead of the first link saved strictly earlier, so links saved at the same moment stay ahead.
                edit.editAll([&](QList<SavedLink>& list) {
                    const auto before = std::find_if(list.begin(), list.end(),
                                                     [&](const SavedLink& l) { return l.savedAt < received.savedAt; });
                    list.insert(before, received);
                    return true;
                });
            } else if (const SavedLink& local = edit.links().at(at); SyncCodec::changeTime(local) > receivedTime) {
                newerHere.append(received.id);
                continue;
            } else if (local == received) {
                continue;
            } else {
                // The received copy is newer, or as new but different: the tie goes to the other machine.
                const quint64 before = store.revision();
                edit.edit(
                    received.id, [&](SavedLink& l) { l = received; }, at);
                index.kept(store, before);
            }
            edit.received(received);
            changed = true;
        }
        for (const QUuid& id : deletions) {
            // Applied whatever the local change time; it leaves no deletion record here.
            bool removed = false;
            edit.editAll([&](QList<SavedLink>& list) {
                removed = list.removeIf([&](const SavedLink& l) { return l.id == id; }) > 0;
                return removed;
            });
            if (removed) {
                edit.forgotten(id);
                changed = true;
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
