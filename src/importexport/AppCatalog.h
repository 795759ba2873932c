#pragma once

#include <QString>
#include <optional>

// Which applications this computer has, asked by bundle identifier. The import list shows a browser only
// when it is installed, whatever data folders remain.
class AppCatalog
{
public:
    virtual ~AppCatalog() = default;
    virtual bool isInstalled(const QString& bundleId) const = 0;
    // The name of the application's icon in the desktop's icon theme; nothing when it is not installed.
    virtual std::optional<QString> iconName(const QString& bundleId) const = 0;
};
