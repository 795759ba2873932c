/*
 * Answers whether a browser is installed, and which icon it names, by looking for its desktop
 * entries. A bundle id leads to a store record, and that record's desktop ids are tried in each
 * application folder. isInstalled and iconName both go through desktopFile, so both use the same
 * first existing file. iconName then reads only that file's [Desktop Entry] group.
 */
#include "importexport/DesktopAppCatalog.h"

#include "importexport/BookmarkStores.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

DesktopAppCatalog::DesktopAppCatalog(QStringList applicationDirs) : m_dirs(std::move(applicationDirs)) {}

QStringList DesktopAppCatalog::systemApplicationDirs(const QString& home)
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // The user's flatpak exports sit under the given home; the system-wide flatpak and snap
    // exports sit under /var/lib.
    dirs << home + QStringLiteral("/.local/share/flatpak/exports/share/applications")
         << QStringLiteral("/var/lib/flatpak/exports/share/applications")
         << QStringLiteral("/var/lib/snapd/desktop/applications");
    // removeDuplicates keeps the first occurrence of each folder, so the search order stays the
    // order built here.
    dirs.removeDuplicates();
    return dirs;
}

std::optional<QString> DesktopAppCatalog::desktopFile(const QString& bundleId) const
{
    const BookmarkStore* store = BookmarkStores::find(bundleId);
    if (!store)
        return std::nullopt;
    // Folders form the outer loop, so a match in an earlier folder wins even when it uses a later
    // desktop id.
    for (const QString& dir : m_dirs) {
        for (const QString& desktopId : store->linuxDesktopIds) {
            const QString path = dir + u'/' + desktopId;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return std::nullopt;
}

bool DesktopAppCatalog::isInstalled(const QString& bundleId) const
{
    return desktopFile(bundleId).has_value();
}

std::optional<QString> DesktopAppCatalog::iconName(const QString& bundleId) const
{
    const std::optional<QString> path = desktopFile(bundleId);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the main group's key counts; action groups may name icons of their own.
    bool inMainGroup = false;
    while (!file.atEnd()) {
        // Lines are trimmed, so indented headers and keys still match. A localized key such as
        // "Icon[de]=" does not start with "Icon=" and is ignored.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QStringLiteral("Icon=")))
            return line.mid(5);
    }
    return std::nullopt;
}
