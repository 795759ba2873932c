#pragma once

#include "capture/BrowserPresence.h"

#include <QMap>
#include <QSet>

// Browsers installed and running as the test says; an installed one's icon name is its identifier.
class FakeBrowserPresence final : public BrowserPresence
{
public:
    explicit FakeBrowserPresence(QSet<QString> installedBrowsers = {}) : installed(std::move(installedBrowsers)) {}

    bool isInstalled(const QString& appId) const override { return installed.contains(appId); }
    std::optional<QString> iconName(const QString& appId) const override
    {
        return isInstalled(appId) ? std::optional<QString>(appId) : std::nullopt;
    }
    QString runningName(const QString& appId) const override { return running.value(appId); }

    QSet<QString> installed;
    // Application id to the running application's name.
    QMap<QString, QString> running;
};
