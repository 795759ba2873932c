#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a browser keeps its bookmarks; selects the reader.
enum class BookmarkFormat
{
    Arc,
    Safari,
    Chromium,
    Orion,
    Ardia,
    Firefox
};

// Which home-folder layout the stores are looked up in. Linux is where Brambin runs; the Mac layout keeps
// the original locations so that fixtures laid out under a fake home read the same way.
enum class StoreLayout
{
    Linux,
    Mac
};

// One supported import source. Paths are relative to the home folder. What a path names depends on the
// format: the store file (Arc, Safari, Orion, Ardia), the data folder holding the profile folders (Chromium),
// or the folder whose every entry is a profile (Firefox family).
struct BookmarkStore
{
    QString id;   // bundle identifier: the source's id everywhere, also on Linux
    QString name; // display name
    BookmarkFormat format;
    QString macPath;
    QStringList linuxPaths = {};      // native, then flatpak and snap installs; empty: no Linux build
    QStringList linuxDesktopIds = {}; // desktop entries whose presence means the browser is installed
    bool listedWhenAbsent = false;    // Safari is listed whether or not it is found, to show why it is not read
    bool linuxPathIsProfile = false;  // Opera keeps its single profile in the data folder itself

    QStringList paths(StoreLayout layout) const;
};

namespace BookmarkStores {

// Every supported source, in the order the import list shows them.
const QList<BookmarkStore>& all();
const BookmarkStore* find(const QString& id);

// The problem text of a store whose folder exists but may not be read. The Mac sentence sends the user to a
// macOS-only setting; on Linux the equivalent is permission on the data folder.
QString accessProblem(StoreLayout layout, const QString& name);

// The problem text of a Firefox-family database that exists but could not be read (damaged or truncated).
QString unreadableDatabaseProblem(const QString& name);

} // namespace BookmarkStores
