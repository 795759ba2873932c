#pragma once

#include "capture/BrowserPresence.h"
#include "capture/BrowserTable.h"

#include <QStringList>

// Browsers on this machine, known through the browser table.
//
// The one rule for "installed": the desktop can start the browser, which it can when any of these is found
//   - one of its desktop entries (the native package's, "<flatpak id>.desktop" or "<snap>_<snap>.desktop")
//     is a file in one of the application folders;
//   - one of its programs is an executable file in one of the program folders (the PATH), which covers a
//     browser unpacked by hand and linked there;
//   - a flatpak installation holds a current deployment of it ("<installation>/app/<flatpak id>/current"),
//     exported or not;
//   - a snap of it is mounted ("<snap root>/<name>/current").
// Data folders never count: a browser that was removed leaves them behind.
//
// Its icon is the Icon key of the main group of the first desktop entry found (application folders in
// order, then the browser's entries in order); a browser found only by its program names no icon. It runs
// when a process of this user runs one of its programs.
//
// Every answer reads the file system afresh and nothing is kept between calls, so any thread may ask.
class BrowserPresenceLinux final : public BrowserPresence
{
public:
    // Where the rule looks; tests lay these out under a temporary folder.
    struct Places
    {
        QStringList applicationDirs;
        QStringList programDirs;
        QStringList flatpakInstallations;
        QStringList snapRoots;

        // The XDG application folders with the flatpak and snap export folders, the PATH, the user's and
        // the system's flatpak installations, and /snap.
        static Places forThisSystem();
    };

    explicit BrowserPresenceLinux(Places places = Places::forThisSystem());

    bool isInstalled(const QString& appId) const override;
    std::optional<QString> iconName(const QString& appId) const override;
    QString runningName(const QString& appId) const override;

private:
    std::optional<QString> desktopEntry(const BrowserTable::Row& browser) const;
    bool hasProgram(const BrowserTable::Row& browser) const;
    bool hasPackage(const BrowserTable::Row& browser) const;

    Places m_places;
};
