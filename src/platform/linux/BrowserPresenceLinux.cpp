/*
 * Decides whether a browser from the browser table is installed, which icon it has and whether it
 * runs, by looking at the file system each time it is asked. Places holds the folders to search
 * and is taken once at construction; it is the only state kept. isInstalled tries desktop entries,
 * then program folders, then flatpak and snap deployments, and stops at the first hit. iconName
 * reads the Icon key of the entry that the same desktop-entry search finds first. runningName
 * scans /proc for a process whose executable is one of the browser's programs.
 */
#include "platform/linux/BrowserPresenceLinux.h"

#include "capture/BrowserTable.h"
#include "platform/linux/LinuxProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The entry names a browser's desktop entries go by: its native package's, then its flatpak's and its snap's,
// which take their names from the package.
QStringList desktopIds(const BrowserTable::Row& browser)
{
    // Native entries come first, so desktopEntry prefers them when several sit in one folder; a
    // flatpak "org.example.Browser" adds "org.example.Browser.desktop" and a snap "browser" adds
    // "browser_browser.desktop".
    QStringList ids = browser.desktopIds;
    for (const QString& flatpak : browser.flatpakIds)
        ids << flatpak + QStringLiteral(".desktop");
    for (const QString& snap : browser.snapNames)
        ids << snap + u'_' + snap + QStringLiteral(".desktop");
    return ids;
}

} // namespace

BrowserPresenceLinux::Places BrowserPresenceLinux::Places::forThisSystem()
{
    Places places;
    // The user's installation (the generic data folder plus "/flatpak") is listed before the
    // system's, and both feed the export folders added below.
    places.flatpakInstallations = {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                       QStringLiteral("/flatpak"),
                                   QStringLiteral("/var/lib/flatpak")};
    places.applicationDirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& installation : places.flatpakInstallations)
        places.applicationDirs << installation + QStringLiteral("/exports/share/applications");
    places.applicationDirs << QStringLiteral("/var/lib/snapd/desktop/applications");
    // removeDuplicates keeps the first occurrence, so the search order set above survives when the
    // XDG list already names an export folder.
    places.applicationDirs.removeDuplicates();
    // An empty PATH entry would mean the working folder, which says nothing about what is installed.
    places.programDirs = QString::fromLocal8Bit(qgetenv("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    places.snapRoots = {QStringLiteral("/snap")};
    return places;
}

BrowserPresenceLinux::BrowserPresenceLinux(Places places) : m_places(std::move(places)) {}

std::optional<QString> BrowserPresenceLinux::desktopEntry(const BrowserTable::Row& browser) const
{
    const QStringList ids = desktopIds(browser);
    // Folders are the outer loop, so an earlier folder wins over an earlier entry name when both
    // match.
    for (const QString& dir : m_places.applicationDirs) {
        for (const QString& id : ids) {
            const QString path = dir + u'/' + id;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return std::nullopt;
}

bool BrowserPresenceLinux::hasProgram(const BrowserTable::Row& browser) const
{
    for (const QString& dir : m_places.programDirs) {
        for (const QString& program : browser.executables) {
            const QFileInfo file(dir + u'/' + program);
            // A directory or a non-executable file of that name does not count.
            if (file.isFile() && file.isExecutable())
                return true;
        }
    }
    return false;
}

bool BrowserPresenceLinux::hasPackage(const BrowserTable::Row& browser) const
{
    const auto deployed = [](const QStringList& roots, const QString& subfolder, const QStringList& names) {
        for (const QString& root : roots) {
            for (const QString& name : names) {
                // For example "/var/lib/flatpak" + "/app/" + "org.example.Browser" + "/current",
                // or "/snap" + "/" + "browser" + "/current"; "current" must be a directory, and a
                // dangling link to one does not count.
                if (QFileInfo(root + subfolder + name + QStringLiteral("/current")).isDir())
                    return true;
            }
        }
        return false;
    };
    return deployed(m_places.flatpakInstallations, QStringLiteral("/app/"), browser.flatpakIds) ||
           deployed(m_places.snapRoots, QStringLiteral("/"), browser.snapNames);
}

bool BrowserPresenceLinux::isInstalled(const QString& appId) const
{
    const BrowserTable::Row* browser = BrowserTable::find(appId);
    // An appId the table does not know is never installed; the checks run cheapest first and stop
    // at the first that succeeds.
    return browser && (desktopEntry(*browser) || hasProgram(*browser) || hasPackage(*browser));
}

std::optional<QString> BrowserPresenceLinux::iconName(const QString& appId) const
{
    const BrowserTable::Row* browser = BrowserTable::find(appId);
    const std::optional<QString> path = browser ? desktopEntry(*browser) : std::nullopt;
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the main group's key counts; action groups may name icons of their own.
    bool inMainGroup = false;
    while (!file.atEnd()) {
        // Lines are trimmed before matching; localised keys such as "Icon[de]=" do not start with
        // "Icon=" and are skipped, and mid(5) drops exactly the five characters of "Icon=".
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QStringLiteral("Icon=")))
            return line.mid(5);
    }
    return std::nullopt;
}

QString BrowserPresenceLinux::runningName(const QString& appId) const
{
    const BrowserTable::Row* browser = BrowserTable::find(appId);
    if (!browser || browser->executables.isEmpty())
        return {};
    // Every numeric name under /proc is a process id; the first process that matches ends the
    // scan.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // Other users' processes do not show their executable, so only this user's browsers count.
        const QString program = LinuxProcess::executable(pid).section(QLatin1Char('/'), -1);
        if (!program.isEmpty() && browser->executables.contains(program))
            return browser->appName;
    }
    return {};
}
