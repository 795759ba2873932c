#pragma once

#include "capture/BrowserPresence.h"

#include <QMap>
#include <QSet>

// Browsers installed and running as the test says; an installed one's icon name is its identifier.
class FakeBrowserPresence final : public BrowserPresence
{
public:
    explicit FakeBrowserPresence(QSet<QString> installedBrowsers = {}) : installed(std::move(installedBrowsers)) {}

    bool isInstalled(const QString& bundleId) const override { return installed.contains(bundleId); }
    std::optional<QString> iconName(const QString& bundleId) const override
    {
        return isInstalled(bundleId) ? std::optional<QString>(bundleId) : std::nullopt;
    }
    QString runningName(const QString& bundleId) const override { return running.value(bundleId); }

    QSet<QString> installed;
    // Bundle identifier to the running application's name.
    QMap<QString, QString> running;
};
