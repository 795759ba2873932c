#pragma once

#include <QString>

// Which browsers this machine has and runs: the setup window lists the installed ones with their access
// state, and a capture names its source after the running browser.
class BrowserPresence
{
public:
    virtual ~BrowserPresence() = default;
    // True when the browser with this bundle identifier is installed.
    virtual bool isInstalled(const QString& bundleId) const = 0;
    // The name of the running browser with this bundle identifier; empty when none runs.
    virtual QString runningName(const QString& bundleId) const = 0;
};
