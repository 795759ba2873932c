#include "importexport/BookmarkStores.h"

namespace {

const QString kSupport = QStringLiteral("Library/Application Support/");

BookmarkStore chromium(const char* id, const char* name, const char* macFolder, QStringList linuxPaths = {},
                       QStringList desktopIds = {})
{
    return BookmarkStore{QString::fromUtf8(id),    QString::fromUtf8(name),
                         BookmarkFormat::Chromium, kSupport + QString::fromUtf8(macFolder),
                         std::move(linuxPaths),    std::move(desktopIds)};
}

QList<BookmarkStore> makeTable()
{
    QList<BookmarkStore> table;
    table.append({"company.thebrowser.Browser", "Arc", BookmarkFormat::Arc, kSupport + "Arc/StorableSidebar.json"});
    BookmarkStore safari{"com.apple.Safari", "Safari", BookmarkFormat::Safari, "Library/Safari/Bookmarks.plist"};
    safari.listedWhenAbsent = true;
    table.append(safari);
    table.append(chromium("com.google.Chrome", "Chrome", "Google/Chrome",
                          {".config/google-chrome", ".var/app/com.google.Chrome/config/google-chrome"},
                          {"google-chrome.desktop", "com.google.Chrome.desktop"}));
    table.append(chromium("company.thebrowser.dia", "Dia", "Dia/User Data"));
    table.append(chromium("com.brave.Browser", "Brave", "BraveSoftware/Brave-Browser",
                          {".config/BraveSoftware/Brave-Browser",
                           ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser",
                           "snap/brave/current/.config/BraveSoftware/Brave-Browser"},
                          {"brave-browser.desktop", "com.brave.Browser.desktop", "brave_brave.desktop"}));
    table.append(chromium("com.microsoft.edgemac", "Edge", "Microsoft Edge",
                          {".config/microsoft-edge", ".var/app/com.microsoft.Edge/config/microsoft-edge"},
                          {"microsoft-edge.desktop", "com.microsoft.Edge.desktop"}));
    table.append(chromium("com.vivaldi.Vivaldi", "Vivaldi", "Vivaldi",
                          {".config/vivaldi", ".var/app/com.vivaldi.Vivaldi/config/vivaldi"},
                          {"vivaldi-stable.desktop", "com.vivaldi.Vivaldi.desktop"}));
    table.append(chromium("net.imput.helium", "Helium", "net.imput.helium"));
    BookmarkStore opera =
        chromium("com.operasoftware.Opera", "Opera", "com.operasoftware.Opera",
                 {".config/opera", ".var/app/com.opera.Opera/config/opera", "snap/opera/current/.config/opera"},
                 {"opera.desktop", "com.opera.Opera.desktop", "opera_opera.desktop"});
    opera.linuxPathIsProfile = true;
    table.append(opera);
    table.append(chromium("com.operasoftware.OperaGX", "Opera GX", "com.operasoftware.OperaGX"));
    table.append(chromium("ai.perplexity.comet", "Comet", "Comet"));
    table.append({"com.kagi.kagimacOS", "Orion", BookmarkFormat::Orion, kSupport + "Orion/Defaults/favourites.plist"});
    table.append(
        {"com.ardia.browser", "Ardia", BookmarkFormat::Ardia, kSupport + "com.ardia.browser/bookmarks-cache.json"});
    table.append(
        {"org.mozilla.firefox",
         "Firefox",
         BookmarkFormat::Firefox,
         kSupport + "Firefox/Profiles",
         {".mozilla/firefox", ".config/mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
          ".var/app/org.mozilla.firefox/.mozilla/firefox"},
         {"firefox.desktop", "firefox-esr.desktop", "org.mozilla.firefox.desktop", "firefox_firefox.desktop"}});
    table.append({"app.zen-browser.zen",
                  "Zen",
                  BookmarkFormat::Firefox,
                  kSupport + "Zen/Profiles",
                  {".zen", ".var/app/app.zen_browser.zen/.zen"},
                  {"zen.desktop", "zen-browser.desktop", "app.zen_browser.zen.desktop"}});
    return table;
}

} // namespace

QStringList BookmarkStore::paths(StoreLayout layout) const
{
    return layout == StoreLayout::Mac ? QStringList{macPath} : linuxPaths;
}

const QList<BookmarkStore>& BookmarkStores::all()
{
    static const QList<BookmarkStore> table = makeTable();
    return table;
}

const BookmarkStore* BookmarkStores::find(const QString& id)
{
    for (const BookmarkStore& store : all()) {
        if (store.id == id)
            return &store;
    }
    return nullptr;
}

QString BookmarkStores::accessProblem(StoreLayout layout, const QString& name)
{
    if (layout == StoreLayout::Mac)
        return QStringLiteral("Needs Full Disk Access, or export an .html file from ") + name;
    return QStringLiteral("Needs permission to read its data folder, or export an .html file from ") + name;
}

QString BookmarkStores::unreadableDatabaseProblem(const QString& name)
{
    return QStringLiteral("Couldn't read the bookmarks database, or export an .html file from ") + name;
}
