#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// How a browser's front tab is read: by asking the browser itself, or by walking its accessibility tree.
enum class BrowserFamily
{
    Safari,
    Orion,
    Chromium,
    Gecko,
};

// How a browser keeps its bookmarks; selects the import reader.
enum class BookmarkFormat
{
    Arc,
    Safari,
    Chromium,
    Orion,
    Ardia,
    Firefox
};

// Where a browser keeps its bookmarks. Paths are relative to the home folder. What a path names depends on
// the format: the store file (Arc, Safari, Orion, Ardia), the data folder holding the profile folders
// (Chromium), or the folder whose every entry is a profile (Firefox family). The Mac path is kept so that
// fixtures laid out as on a Mac read the same way.
struct BookmarkStore
{
    BookmarkFormat format;
    QString macPath;
    QStringList linuxPaths = {};     // native, then flatpak and snap installs; empty: no Linux build
    bool listedWhenAbsent = false;   // Safari is listed whether or not it is found, to show why it is not read
    bool linuxPathIsProfile = false; // Opera keeps its single profile in the data folder itself
};

// Every browser Brambin knows, one row each: how capture reads it, how this desktop names it, how to tell
// that it is installed, and where its bookmarks lie. Capture, the setup window's browser list, the
// installed test and the import list all read this one table.
namespace BrowserTable {

struct Row
{
    QString id;           // application id: a link's source on every platform, also on Linux
    QString name;         // the short name the setup and import lists show ("Chrome")
    QString appName = {}; // the application's own name, as a Mac shows it too ("Google Chrome"); empty: no Linux build
    BrowserFamily family;
    int setupRank = 0; // position in the setup window's list of browsers asked directly; 0: not listed there
    // Named where a capture finds nothing to pluck, as browsers to try: the widespread ones this desktop reads,
    // few enough for the names to show whole.
    bool suggested = false;

    // How the browser shows up on a Linux desktop. Window classes are compared without regard to case
    // (packagers capitalise them differently); executables are file names as /proc shows them, compared
    // exactly; desktop ids are the native packages' entries (flatpak and snap entries follow from the ids
    // below).
    QStringList windowClasses = {};
    QStringList executables = {};
    QStringList desktopIds = {};
    QStringList flatpakIds = {};
    QStringList snapNames = {};

    // Rows with a store are import sources, listed in table order.
    std::optional<BookmarkStore> bookmarks = {};
};

// Every row, in the order the import list shows the sources.
const QList<Row>& all();
// The names of the suggested browsers, in table order.
QStringList suggested();
// The row of a application id (exact, case-sensitive); nothing for every other application.
const Row* find(const QString& appId);

// The application id of an application known by its window class (the WM_CLASS class, then instance)
// or else by its executable's path; an unknown application keeps its window class, or else the file name
// of its executable, so that it never passes for a browser. Empty only when all three are empty.
QString identify(const QString& windowInstance, const QString& windowClass, const QString& executable);

} // namespace BrowserTable
