#pragma once

#include <QString>
#include <optional>

// The applications running for this user, asked by bundle identifier. A captured link records the name of
// the browser it came from, as the desktop shows that browser.
class RunningApplications
{
public:
    virtual ~RunningApplications() = default;
    // The shown name of the first running application with this bundle identifier; nothing when none runs
    // or it has no name.
    virtual std::optional<QString> name(const QString& bundleId) const = 0;
};
