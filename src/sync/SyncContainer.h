#pragma once

#include "sync/SyncBackend.h"

#include <QJsonObject>
#include <functional>
#include <memory>
#include <optional>

enum class SyncAccountStatus
{
    CouldNotDetermine,
    Available,
    Restricted,
    NoAccount,
    TemporarilyUnavailable
};

// The application's cloud container: the user's account and the sync engines on its private database.
// Absent when this build cannot reach a container at all.
class SyncContainer
{
public:
    virtual ~SyncContainer() = default;

    // Answers the account's status, or an error when it could not be asked.
    virtual void accountStatus(std::function<void(SyncAccountStatus, std::optional<SyncError>)> answer) = 0;

    // A sync engine on the private database that resumes from `state` (none: a first run) and reports to
    // `delegate`. The engine stops when its last reference goes.
    virtual std::shared_ptr<SyncBackend> makeBackend(const std::optional<QJsonObject>& state,
                                                     SyncBackendDelegate* delegate) = 0;
};
