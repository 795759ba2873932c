/*
 * Holds the fixed table of browsers the application knows, built once on first use and handed out
 * by reference. Each row gives a browser's stored id and name, its family, its place in the setup
 * window, how its windows and processes are recognised (window classes, executable names, desktop,
 * flatpak and snap ids) and where its bookmarks are kept. find looks a row up by stored id,
 * suggested lists the names marked suggested, and identify maps a window's class, instance and
 * executable path to a stored id, falling back to the raw class or file name when no row matches.
 */
#include "capture/BrowserTable.h"

#include "capture/BrowserReader.h"

namespace BrowserTable {
namespace {

// A relative prefix shared by most of the table's macPath values; rows that give only a format and
// this path list no linuxPaths.
const QString kSupport = QStringLiteral("Library/Application Support/");

// The row order is the one all(), suggested(), supported() and the lookups below follow; setupRank
// orders the setup window separately. A stored id need not equal a row's flatpak id: Zen is stored
// as app.zen-browser.zen but listed as flatpak app.zen_browser.zen.
QList<Row> makeTable()
{
    using enum BrowserFamily;
    // Opera's and Safari's stores name their fields to set linuxPathIsProfile and
    // listedWhenAbsent; the other stores pass their fields by position.
    return {
        {.id = "company.thebrowser.Browser",
         .name = "Arc",
         .family = Chromium,
         .setupRank = 3,
         .bookmarks = BookmarkStore{BookmarkFormat::Arc, kSupport + "Arc/StorableSidebar.json"}},
        {.id = BrowserReader::kSafari,
         .name = "Safari",
         .family = Safari,
         .setupRank = 1,
         .bookmarks = BookmarkStore{.format = BookmarkFormat::Safari,
                                    .macPath = "Library/Safari/Bookmarks.plist",
                                    .listedWhenAbsent = true}},
        {.id = "com.google.Chrome",
         .name = "Chrome",
         .appName = "Google Chrome",
         .family = Chromium,
         .setupRank = 2,
         .suggested = true,
         .windowClasses = {"google-chrome", "google-chrome-beta", "google-chrome-unstable"},
         .executables = {"chrome", "google-chrome", "google-chrome-stable"},
         .desktopIds = {"google-chrome.desktop"},
         .flatpakIds = {"com.google.Chrome"},
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium,
                                    kSupport + "Google/Chrome",
                                    {".config/google-chrome", ".var/app/com.google.Chrome/config/google-chrome"}}},
        {.id = "company.thebrowser.dia",
         .name = "Dia",
         .family = Chromium,
         .setupRank = 4,
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium, kSupport + "Dia/User Data"}},
        {.id = "com.brave.Browser",
         .name = "Brave",
         .appName = "Brave Browser",
         .family = Chromium,
         .setupRank = 5,
         .suggested = true,
         .windowClasses = {"brave-browser"},
         .executables = {"brave", "brave-browser"},
         .desktopIds = {"brave-browser.desktop"},
         .flatpakIds = {"com.brave.Browser"},
         .snapNames = {"brave"},
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium,
                                    kSupport + "BraveSoftware/Brave-Browser",
                                    {".config/BraveSoftware/Brave-Browser",
                                     ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser",
                                     "snap/brave/current/.config/BraveSoftware/Brave-Browser"}}},
        {.id = "com.microsoft.edgemac",
         .name = "Edge",
         .appName = "Microsoft Edge",
         .family = Chromium,
         .setupRank = 6,
         .suggested = true,
         .windowClasses = {"microsoft-edge"},
         .executables = {"msedge", "microsoft-edge"},
         .desktopIds = {"microsoft-edge.desktop"},
         .flatpakIds = {"com.microsoft.Edge"},
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium,
                                    kSupport + "Microsoft Edge",
                                    {".config/microsoft-edge", ".var/app/com.microsoft.Edge/config/microsoft-edge"}}},
        {.id = "com.vivaldi.Vivaldi",
         .name = "Vivaldi",
         .appName = "Vivaldi",
         .family = Chromium,
         .setupRank = 8,
         .windowClasses = {"vivaldi-stable", "vivaldi"},
         .executables = {"vivaldi-bin", "vivaldi"},
         .desktopIds = {"vivaldi-stable.desktop"},
         .flatpakIds = {"com.vivaldi.Vivaldi"},
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium,
                                    kSupport + "Vivaldi",
                                    {".config/vivaldi", ".var/app/com.vivaldi.Vivaldi/config/vivaldi"}}},
        {.id = "net.imput.helium",
         .name = "Helium",
         .appName = "Helium",
         .family = Chromium,
         .setupRank = 11,
         .windowClasses = {"helium"},
         .executables = {"helium"},
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium, kSupport + "net.imput.helium"}},
        {.id = "com.operasoftware.Opera",
         .name = "Opera",
         .appName = "Opera",
         .family = Chromium,
         .setupRank = 9,
         .windowClasses = {"opera"},
         .executables = {"opera"},
         .desktopIds = {"opera.desktop"},
         .flatpakIds = {"com.opera.Opera"},
         .snapNames = {"opera"},
         .bookmarks = BookmarkStore{.format = BookmarkFormat::Chromium,
                                    .macPath = kSupport + "com.operasoftware.Opera",
                                    .linuxPaths = {".config/opera", ".var/app/com.opera.Opera/config/opera",
                                                   "snap/opera/current/.config/opera"},
                                    .linuxPathIsProfile = true}},
        {.id = "com.operasoftware.OperaGX",
         .name = "Opera GX",
         .family = Chromium,
         .setupRank = 10,
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium, kSupport + "com.operasoftware.OperaGX"}},
        {.id = "ai.perplexity.comet",
         .name = "Comet",
         .family = Chromium,
         .setupRank = 12,
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium, kSupport + "Comet"}},
        {.id = BrowserReader::kOrion,
         .name = "Orion",
         .family = Orion,
         .setupRank = 7,
         .bookmarks = BookmarkStore{BookmarkFormat::Orion, kSupport + "Orion/Defaults/favourites.plist"}},
        {.id = BrowserReader::kArdia,
         .name = "Ardia",
         .family = Chromium,
         .setupRank = 13,
         .bookmarks = BookmarkStore{BookmarkFormat::Ardia, kSupport + "com.ardia.browser/bookmarks-cache.json"}},
        // The Firefox family is read through accessibility, so the setup window has nothing to ask it.
        {.id = BrowserReader::kFirefox,
         .name = "Firefox",
         .appName = "Firefox",
         .family = Gecko,
         .suggested = true,
         .windowClasses = {"firefox", "firefox-esr"},
         .executables = {"firefox", "firefox-esr", "firefox-bin"},
         .desktopIds = {"firefox.desktop", "firefox-esr.desktop"},
         .flatpakIds = {"org.mozilla.firefox"},
         .snapNames = {"firefox"},
         .bookmarks =
             BookmarkStore{BookmarkFormat::Firefox,
                           kSupport + "Firefox/Profiles",
                           {".mozilla/firefox", ".config/mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
                            ".var/app/org.mozilla.firefox/.mozilla/firefox"}}},
        {.id = BrowserReader::kZen,
         .name = "Zen",
         .appName = "Zen",
         .family = Gecko,
         .windowClasses = {"zen", "zen-alpha", "zen-beta", "zen-browser"},
         .executables = {"zen", "zen-bin"},
         .desktopIds = {"zen.desktop", "zen-browser.desktop"},
         .flatpakIds = {"app.zen_browser.zen"},
         .bookmarks = BookmarkStore{BookmarkFormat::Firefox,
                                    kSupport + "Zen/Profiles",
                                    {".zen", ".var/app/app.zen_browser.zen/.zen"}}},
        // Chromium is the default browser of Debian and its derivatives, so it is captured and imported here too.
        {.id = BrowserReader::kChromium,
         .name = "Chromium",
         .appName = "Chromium",
         .family = Chromium,
         .setupRank = 14,
         .suggested = true,
         .windowClasses = {"chromium", "chromium-browser"},
         .executables = {"chromium", "chromium-browser"},
         .desktopIds = {"chromium.desktop", "chromium-browser.desktop"},
         .flatpakIds = {"org.chromium.Chromium"},
         .snapNames = {"chromium"},
         .bookmarks = BookmarkStore{BookmarkFormat::Chromium,
                                    kSupport + "Chromium",
                                    {".config/chromium", ".var/app/org.chromium.Chromium/config/chromium",
                                     "snap/chromium/common/chromium"}}},
    };
}

// Compares the window class with each row's windowClasses ignoring case, and the first row that
// holds it wins; an empty name matches no row. Example: "Google-Chrome" finds Chrome.
const Row* byClass(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (const Row& row : all()) {
        if (row.windowClasses.contains(name, Qt::CaseInsensitive))
            return &row;
    }
    return nullptr;
}

// Unlike byClass, the file name must match exactly, case included: "firefox" finds Firefox, while
// "Firefox" finds no row.
const Row* byExecutable(const QString& fileName)
{
    if (fileName.isEmpty())
        return nullptr;
    for (const Row& row : all()) {
        if (row.executables.contains(fileName))
            return &row;
    }
    return nullptr;
}

} // namespace

const QList<Row>& all()
{
    // A function-local static, so the table is built once, on the first call, with C++'s
    // thread-safe initialisation, and the row pointers that find, byClass and byExecutable return
    // stay valid for the rest of the run.
    static const QList<Row> table = makeTable();
    return table;
}

QStringList suggested()
{
    // With the current table this gives Chrome, Brave, Edge, Firefox and Chromium, in that order.
    QStringList names;
    for (const Row& row : all()) {
        if (row.suggested)
            names << row.name;
    }
    return names;
}

const Row* find(const QString& appId)
{
    // An exact, case-sensitive comparison with the stored id; nullptr for any unknown id, which
    // BrowserReader turns into "not supported".
    for (const Row& row : all()) {
        if (row.id == appId)
            return &row;
    }
    return nullptr;
}

QString identify(const QString& windowInstance, const QString& windowClass, const QString& executable)
{
    // Only the part after the last slash: "/usr/lib/chromium/chromium" gives "chromium", and a
    // name with no slash is kept whole.
    const QString fileName = executable.section(QLatin1Char('/'), -1);
    // Tried in order (class, then instance, then executable), so a class naming one browser wins
    // over an executable naming another.
    for (const Row* row : {byClass(windowClass), byClass(windowInstance), byExecutable(fileName)}) {
        if (row)
            return row->id;
    }
    // No row matched: the class is returned as it stands, or the executable's file name when there
    // is no class. Example: an empty class with "/opt/foo/bar" gives "bar"; all three empty give
    // an empty id.
    return windowClass.isEmpty() ? fileName : windowClass;
}

} // namespace BrowserTable
