#pragma once

#include "capture/BrowserPresence.h"
#include "importexport/BookmarkSource.h"
#include "importexport/BookmarkStores.h"

#include <QObject>
#include <functional>
#include <memory>

// Finds the installed browsers and reads their bookmark stores into import sources, without changing
// anything. The home folder, the layout of the stores under it and the installed-browser test are injected,
// so tests lay out any browser's store under a fake home.
class BookmarkImporter
{
public:
    struct Environment
    {
        QString home;
        StoreLayout layout = StoreLayout::Linux;
        std::shared_ptr<const BrowserPresence> browsers;
    };

    explicit BookmarkImporter(Environment environment);
    // The current user's home and the Linux layout, with this machine's installed browsers.
    static BookmarkImporter forThisComputer(std::shared_ptr<const BrowserPresence> browsers);

    // Every installed browser's source, each already read, in the order of the browser table.
    // Synchronous and possibly slow (it copies each Firefox-family database): call it off the main thread.
    QList<BookmarkSource> installed() const;
    // Runs installed() on a worker thread and hands the sources to `done` on the main thread, unless
    // `context` is gone by then.
    void installedAsync(QObject* context, std::function<void(QList<BookmarkSource>)> done) const;

    // Reads one browser's source whatever its installed state; the source has a problem text when its store
    // exists but may not be read, and no bookmarks when the browser keeps none.
    BookmarkSource read(const BrowserTable::Row& browser) const;

    // The icon name of a browser's application; nothing when it is not installed.
    std::optional<QString> appIcon(const QString& appId) const { return m_env.browsers->iconName(appId); }

    // A bookmarks file in the Netscape HTML format, as browsers export it.
    static BookmarkSource html(const QString& text, const QString& name);
    // One Firefox-family database's bookmarks; empty on any failure.
    static QList<ImportedBookmark> firefoxBookmarks(const QString& database);

private:
    BookmarkSource chromium(const BrowserTable::Row& browser) const;
    BookmarkSource safari(const BrowserTable::Row& browser) const;
    BookmarkSource gecko(const BrowserTable::Row& browser) const;
    BookmarkSource fromFile(const BrowserTable::Row& browser) const;

    // The entries of a folder in the order the file system gives them; nothing when it cannot be listed.
    // A refusal for lack of permission sets the source's problem; a missing folder does not.
    std::optional<QStringList> list(const QString& folder, BookmarkSource& source) const;
    QStringList absolutePaths(const BrowserTable::Row& browser) const;

    Environment m_env;
};
