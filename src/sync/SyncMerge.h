#pragma once

#include "store/LibrarySnapshot.h"
#include "store/SavedLink.h"

#include <QDateTime>
#include <QList>
#include <QUuid>
#include <vector>

class LinkStore;
class SyncLinkIndex;
struct SyncedSettings;

// Merges what the user's other machines sent into the store. The received records are written as they came:
// not stamped, not reported back to sync, and a received deletion leaves no deletion record. Main thread only.
namespace SyncMerge {

// A received link made ready to merge: its folder's name in its normal form, with its change time and its
// digest. Made on any thread, so that a library's worth of them is readied on several at once.
struct Received
{
    SavedLink link;
    QDateTime time;
    LibrarySnapshot::Digest digest;

    static Received of(SavedLink link);
};

// Merges links by change time and applies deletions; answers the ids of received links that are older than
// the copy here, in the order received, for the caller to send back.
// `index` is the caller's lasting table of the store's links, kept up to date here.
QList<QUuid> apply(LinkStore& store, SyncLinkIndex& index, std::vector<Received> links, const QList<QUuid>& deletions);
QList<QUuid> apply(LinkStore& store, SyncLinkIndex& index, const QList<SavedLink>& links,
                   const QList<QUuid>& deletions);
QList<QUuid> apply(LinkStore& store, const QList<SavedLink>& links, const QList<QUuid>& deletions);
// Replaces the synced folder settings when the received record is newer, or as new and different; false
// when the settings here are newer and must be sent.
bool apply(LinkStore& store, const SyncedSettings& settings);
// The synced folder settings as they stand, with the time they last changed.
SyncedSettings settings(const LinkStore& store);

} // namespace SyncMerge
