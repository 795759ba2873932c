#pragma once

#include "sync/StorageWorker.h"
#include "sync/SyncContainer.h"

#include <memory>

// The sync container on a folder of the user's own storage: every engine it makes reads and writes that folder
// through one worker thread. `location` names the folder; an engine state saved for another location is not
// resumed. The container goes when the user picks another place, with the worker: whatever it is still doing
// then is dropped.
class StorageContainer final : public SyncContainer
{
public:
    StorageContainer(QString location, StorageWorker::Factory factory);
    // Leaves the worker behind without waiting: an engine that still holds one of its backends hears nothing more.
    ~StorageContainer() override;

    const QString& location() const { return m_location; }

    void accountStatus(std::function<void(SyncAccountStatus, std::optional<SyncError>)> answer) override;
    std::shared_ptr<SyncBackend> makeBackend(const std::optional<QJsonObject>& state,
                                             SyncBackendDelegate* delegate) override;

private:
    QString m_location;
    std::shared_ptr<StorageWorker> m_worker;
};
