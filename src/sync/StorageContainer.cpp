#include "sync/StorageContainer.h"

#include "sync/StorageBackend.h"

StorageContainer::StorageContainer(QString location, StorageWorker::Factory factory)
    : m_location(std::move(location)), m_worker(std::make_shared<StorageWorker>(std::move(factory)))
{}

StorageContainer::~StorageContainer()
{
    m_worker->abandon();
}

void StorageContainer::accountStatus(std::function<void(SyncAccountStatus, std::optional<SyncError>)> answer)
{
    // A place to sync to is the account; whether it answers, and takes the password, each check tells.
    answer(SyncAccountStatus::Available, std::nullopt);
}

std::shared_ptr<SyncBackend> StorageContainer::makeBackend(const std::optional<QJsonObject>& state,
                                                           SyncBackendDelegate* delegate)
{
    return std::make_shared<StorageBackend>(m_worker, m_location, state, delegate);
}
