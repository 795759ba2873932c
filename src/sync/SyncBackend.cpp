/*
 * Builds cloud errors, tells which ones the engine retries by itself, and packs pending changes
 * into one send batch. make() walks the changes in order and stops at the first change that would
 * break the record-count limit or the byte limit, leaving the rest for a later batch.
 */
#include "sync/SyncBackend.h"

#include <algorithm>

SyncError SyncError::cloud(int code, QString description)
{
    SyncError error;
    error.code = code;
    error.description = std::move(description);
    return error;
}

bool SyncError::isRetriedByEngine() const
{
    // Only the cloud domain counts, so an error from another domain is never treated as retried,
    // whatever its code.
    return isCloud() && (code == NetworkUnavailable || code == NetworkFailure || code == ServiceUnavailable ||
                         code == RequestRateLimited || code == ZoneBusy);
}

QString SyncError::fullDescription() const
{
    return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(description);
}

std::optional<SyncBatch> SyncBatch::make(const QList<PendingRecordZoneChange>& changes, const RecordProvider& provider)
{
    SyncBatch batch;
    batch.recordsToSave.reserve(std::min<qsizetype>(changes.size(), kMaxRecords));
    qsizetype bytes = 0;
    for (const PendingRecordZoneChange& change : changes) {
        // Deletes count toward the record limit just like saves.
        if (batch.recordsToSave.size() + batch.recordIdsToDelete.size() >= kMaxRecords)
            break;
        if (change.kind == PendingRecordZoneChange::Kind::Delete) {
            batch.recordIdsToDelete.append(change.id);
            // A delete adds only the length of its name and never ends the batch for size.
            bytes += change.id.name.size();
        } else if (auto record = provider(change.id)) {
            const qsizetype size = record->size();
            // The record is built by now; one that does not fit is built again for the next batch.
            if (bytes > 0 && bytes + size > kMaxBytes)
                break;
            bytes += size;
            batch.saveBytes += size;
            batch.recordsToSave.append(std::move(*record));
        }
    }
    // Happens when every change was a save that the provider answered nothing for.
    if (batch.recordsToSave.isEmpty() && batch.recordIdsToDelete.isEmpty())
        return std::nullopt;
    return batch;
}
