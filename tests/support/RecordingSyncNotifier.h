#pragma once

#include "store/LinkStore.h"

#include <QList>

// Records what every write of the library tells sync, oldest first.
class RecordingSyncNotifier final
{
public:
    struct Call
    {
        QList<QUuid> saved;
        QList<QUuid> deleted;
    };

    // Records the store's local changes from now on; must outlive the store.
    void follow(const LinkStore& store)
    {
        QObject::connect(
            &store, &LinkStore::localChanges, &store,
            [this](const QList<QUuid>& saved, const QList<QUuid>& deleted) { noteLocalChanges(saved, deleted); });
    }
    void noteLocalChanges(const QList<QUuid>& saved, const QList<QUuid>& deleted) { calls.append({saved, deleted}); }

    QList<Call> calls;
};
