#pragma once

#include "importexport/AppCatalog.h"

#include <QSet>

// Installed applications named by bundle identifier; an installed one's icon name is its identifier.
class FakeAppCatalog : public AppCatalog
{
public:
    explicit FakeAppCatalog(QSet<QString> installed = {}) : m_installed(std::move(installed)) {}
    bool isInstalled(const QString& bundleId) const override { return m_installed.contains(bundleId); }
    std::optional<QString> iconName(const QString& bundleId) const override
    {
        return isInstalled(bundleId) ? std::optional<QString>(bundleId) : std::nullopt;
    }

private:
    QSet<QString> m_installed;
};
