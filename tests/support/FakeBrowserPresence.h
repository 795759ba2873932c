#pragma once

#include "capture/BrowserPresence.h"

#include <QMap>
#include <QSet>

// Browsers installed and running as the test says.
class FakeBrowserPresence final : public BrowserPresence
{
public:
    bool isInstalled(const QString& bundleId) const override { return installed.contains(bundleId); }
    QString runningName(const QString& bundleId) const override { return running.value(bundleId); }

    QSet<QString> installed;
    // Bundle identifier to the running application's name.
    QMap<QString, QString> running;
};
