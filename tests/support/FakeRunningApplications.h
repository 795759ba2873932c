#pragma once

#include "capture/RunningApplications.h"

#include <QHash>

// Whatever applications the test says are running, with their names.
class FakeRunningApplications final : public RunningApplications
{
public:
    std::optional<QString> name(const QString& bundleId) const override
    {
        const auto it = names.constFind(bundleId);
        return it == names.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    QHash<QString, QString> names; // bundle identifier to shown name
};
