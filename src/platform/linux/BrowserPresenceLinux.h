#pragma once

#include "capture/BrowserPresence.h"

// Browsers on this machine, known by their program names: installed when one of them is on the PATH,
// running when a process of this user runs one of them.
class BrowserPresenceLinux final : public BrowserPresence
{
public:
    bool isInstalled(const QString& bundleId) const override;
    QString runningName(const QString& bundleId) const override;
};
