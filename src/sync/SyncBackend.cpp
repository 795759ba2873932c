#include "sync/SyncBackend.h"

SyncError SyncError::cloud(int code, QString description)
{
    SyncError error;
    error.code = code;
    error.description = std::move(description);
    return error;
}

QString SyncError::fullDescription() const
{
    return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(description);
}

std::optional<SyncBatch> SyncBatch::make(const QList<PendingRecordZoneChange>& changes, const RecordProvider& provider)
{
    SyncBatch batch;
    for (const PendingRecordZoneChange& change : changes) {
        if (batch.recordsToSave.size() + batch.recordIdsToDelete.size() >= kMaxRecords)
            break;
        if (change.kind == PendingRecordZoneChange::Kind::Delete) {
            batch.recordIdsToDelete.append(change.id);
        } else if (auto record = provider(change.id)) {
            batch.recordsToSave.append(std::move(*record));
        }
    }
    if (batch.recordsToSave.isEmpty() && batch.recordIdsToDelete.isEmpty())
        return std::nullopt;
    return batch;
}
