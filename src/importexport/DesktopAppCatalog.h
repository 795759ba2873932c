#pragma once

#include "importexport/AppCatalog.h"

#include <QStringList>

// The Linux answer to "is this browser installed": a desktop entry of the browser (native package, flatpak
// or snap) in one of the application folders. Bundle identifiers map to desktop ids through the
// supported-source table.
class DesktopAppCatalog : public AppCatalog
{
public:
    explicit DesktopAppCatalog(QStringList applicationDirs);

    // The XDG application folders plus the flatpak and snap export folders of this system and of `home`.
    static QStringList systemApplicationDirs(const QString& home);

    bool isInstalled(const QString& bundleId) const override;
    std::optional<QString> iconName(const QString& bundleId) const override;

private:
    std::optional<QString> desktopFile(const QString& bundleId) const;

    QStringList m_dirs;
};
