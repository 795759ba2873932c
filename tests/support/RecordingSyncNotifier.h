#pragma once

#include "store/SyncNotifier.h"

#include <QList>

// Records every call of the library's write step, oldest first.
class RecordingSyncNotifier final : public SyncNotifier
{
public:
    struct Call
    {
        QList<QUuid> saved;
        QList<QUuid> deleted;
    };

    void noteLocalChanges(const QList<QUuid>& saved, const QList<QUuid>& deleted) override
    {
        calls.append({saved, deleted});
    }

    QList<Call> calls;
};
