/*
 * Builds the import list from the browser table. A row is read by the reader for its store format
 * when the browser is installed or its store is listed even when absent. Store paths are relative
 * to the home folder, except that on Linux a path under .config/ is moved into XDG_CONFIG_HOME
 * when that is set. Each reader merges every path and profile into one source and sets a problem
 * text only for refused folders or unreadable stores. installedAsync runs the same scan on the
 * thread pool and delivers the result on the main thread.
 */
#include "importexport/BookmarkImporter.h"

#include "importexport/FirefoxPlaces.h"
#include "importexport/HtmlBookmarks.h"
#include "importexport/JsonBookmarks.h"
#include "importexport/PlistBookmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <cerrno>
#include <dirent.h>

namespace {

// Nothing when the file cannot be opened, so a missing file and an unreadable one look the same to
// callers.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Matches "Default" and any name starting with "Profile " including the space, so "Profiles" or
// "System Profile" are not taken.
bool isChromiumProfile(const QString& entry)
{
    return entry == QStringLiteral("Default") || entry.startsWith(QStringLiteral("Profile "));
}

} // namespace

BookmarkImporter::BookmarkImporter(Environment environment) : m_env(std::move(environment)) {}

BookmarkImporter BookmarkImporter::forThisComputer(std::shared_ptr<const BrowserPresence> browsers)
{
    // A relative value is no value, as the XDG base directory rules have it.
    QString configHome = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    // An unset variable gives an empty string, which is not absolute either, so both cases leave
    // configHome empty and absolutePaths keeps paths under the home folder.
    if (!QDir::isAbsolutePath(configHome))
        configHome.clear();
    return BookmarkImporter({QDir::homePath(), StoreLayout::Linux, std::move(browsers), configHome});
}

QList<BookmarkSource> BookmarkImporter::installed() const
{
    QList<BookmarkSource> sources;
    for (const BrowserTable::Row& browser : BrowserTable::all()) {
        // A browser with no store entry, or none for this layout, is never listed.
        if (!browser.bookmarks || BookmarkStores::paths(*browser.bookmarks, m_env.layout).isEmpty())
            continue;
        if (browser.bookmarks->listedWhenAbsent || m_env.browsers->isInstalled(browser.id))
            sources.append(read(browser));
    }
    return sources;
}

void BookmarkImporter::installedAsync(QObject* context, std::function<void(QList<BookmarkSource>)> done) const
{
    // The guard is made and read on the calling thread only; the worker just carries it.
    QPointer<QObject> guard(context);
    // The importer is captured by value, so the worker keeps its own environment even if this
    // importer is destroyed first.
    QThreadPool::globalInstance()->start([importer = *this, guard, done = std::move(done)] {
        QList<BookmarkSource> sources = importer.installed();
        // Posting to the application object runs the lambda in that object's thread, the main
        // thread, through its event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, sources = std::move(sources)] {
                // Checked at delivery: if context was deleted meanwhile, the sources are dropped
                // and done is never called.
                if (guard)
                    done(sources);
            },
            Qt::QueuedConnection);
    });
}

BookmarkSource BookmarkImporter::read(const BrowserTable::Row& browser) const
{
    if (!browser.bookmarks)
        return {browser.id, browser.name};
    switch (browser.bookmarks->format) {
    case BookmarkFormat::Chromium:
        return chromium(browser);
    case BookmarkFormat::Safari:
        return safari(browser);
    case BookmarkFormat::Firefox:
        return gecko(browser);
    case BookmarkFormat::Arc:
    case BookmarkFormat::Orion:
    case BookmarkFormat::Ardia:
        return fromFile(browser);
    }
    // Reached only for a format value outside the listed cases, giving an empty source with no
    // problem.
    return {browser.id, browser.name};
}

QStringList BookmarkImporter::absolutePaths(const BrowserTable::Row& browser) const
{
    static const QString kConfig = QStringLiteral(".config/");
    QStringList paths;
    for (const QString& relative : BookmarkStores::paths(*browser.bookmarks, m_env.layout)) {
        // Example: with configHome /x/cfg, .config/chromium becomes /x/cfg/chromium; with
        // configHome empty it becomes home/.config/chromium.
        if (m_env.layout == StoreLayout::Linux && !m_env.configHome.isEmpty() && relative.startsWith(kConfig))
            paths.append(m_env.configHome + u'/' + relative.sliced(kConfig.size()));
        else
            paths.append(m_env.home + u'/' + relative);
    }
    return paths;
}

std::optional<QStringList> BookmarkImporter::list(const QString& folder, BookmarkSource& source) const
{
    // QDir cannot tell a refused folder from a missing one, and only the refusal is the user's to fix.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        // errno is read straight after opendir fails, before any other call could change it.
        if (errno == EACCES || errno == EPERM)
            source.problem = BookmarkStores::accessProblem(m_env.layout, source.name);
        return std::nullopt;
    }
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QStringLiteral(".") && name != QStringLiteral(".."))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

BookmarkSource BookmarkImporter::chromium(const BrowserTable::Row& browser) const
{
    BookmarkSource source{browser.id, browser.name};
    // For such browsers on Linux the data path is itself the one profile, instead of a folder
    // holding profile subfolders.
    const bool folderIsProfile = m_env.layout == StoreLayout::Linux && browser.bookmarks->linuxPathIsProfile;
    for (const QString& dataFolder : absolutePaths(browser)) {
        const std::optional<QStringList> entries = list(dataFolder, source);
        if (!entries)
            continue;
        QStringList profiles;
        if (folderIsProfile)
            profiles.append(dataFolder);
        for (const QString& entry : *entries) {
            if (!folderIsProfile && isChromiumProfile(entry))
                profiles.append(dataFolder + u'/' + entry);
        }
        for (const QString& profile : profiles) {
            // An unreadable or malformed profile is skipped; the others still count.
            if (const std::optional<QByteArray> bytes = readFile(profile + QStringLiteral("/Bookmarks"))) {
                if (std::optional<QList<ImportedBookmark>> bookmarks = JsonBookmarks::chromium(*bytes))
                    source.bookmarks += std::move(*bookmarks);
            }
        }
    }
    return source;
}

BookmarkSource BookmarkImporter::safari(const BrowserTable::Row& browser) const
{
    BookmarkSource source{browser.id, browser.name};
    for (const QString& path : absolutePaths(browser)) {
        const std::optional<QByteArray> bytes = readFile(path);
        // Any path that cannot be opened or parsed sets the access problem, while bookmarks from
        // the other paths are still kept.
        std::optional<QList<ImportedBookmark>> bookmarks = bytes ? PlistBookmarks::safari(*bytes) : std::nullopt;
        if (!bookmarks) {
            source.problem = BookmarkStores::accessProblem(m_env.layout, source.name);
            continue;
        }
        source.bookmarks += std::move(*bookmarks);
    }
    return source;
}

BookmarkSource BookmarkImporter::gecko(const BrowserTable::Row& browser) const
{
    BookmarkSource source{browser.id, browser.name};
    bool unreadable = false;
    for (const QString& profilesFolder : absolutePaths(browser)) {
        // list() may already have set the access problem here, and the unreadable-database text
        // below then does not replace it.
        const std::optional<QStringList> entries = list(profilesFolder, source);
        if (!entries)
            continue;
        // Every entry is tried; files and folders without a database contribute nothing.
        for (const QString& entry : *entries) {
            std::optional<QList<ImportedBookmark>> bookmarks =
                FirefoxPlaces::read(profilesFolder + u'/' + entry + QStringLiteral("/places.sqlite"));
            // unreadable is set by every entry that yields no list, plain files included, so the
            // text below appears when no entry gave bookmarks and at least one failed.
            if (bookmarks)
                source.bookmarks += std::move(*bookmarks);
            else
                unreadable = true;
        }
    }
    // A database that exists but cannot be read must not pass for an empty one; when other profiles gave
    // bookmarks, those stay importable.
    if (unreadable && source.bookmarks.isEmpty() && !source.problem)
        source.problem = BookmarkStores::unreadableDatabaseProblem(source.name);
    return source;
}

BookmarkSource BookmarkImporter::fromFile(const BrowserTable::Row& browser) const
{
    BookmarkSource source{browser.id, browser.name};
    for (const QString& path : absolutePaths(browser)) {
        const std::optional<QByteArray> bytes = readFile(path);
        if (!bytes)
            continue;
        // No problem is set anywhere in this reader, so a file that is present but unreadable
        // leaves the source looking merely empty.
        if (browser.bookmarks->format == BookmarkFormat::Arc) {
            JsonBookmarks::ArcSidebar sidebar = JsonBookmarks::arc(*bytes);
            source.bookmarks += std::move(sidebar.bookmarks);
            source.openTabs += std::move(sidebar.openTabs);
        } else if (browser.bookmarks->format == BookmarkFormat::Orion) {
            source.bookmarks += PlistBookmarks::orion(*bytes);
        } else {
            source.bookmarks += JsonBookmarks::ardia(*bytes);
        }
    }
    return source;
}

QList<ImportedBookmark> BookmarkImporter::firefoxBookmarks(const QString& database)
{
    // Any failure of the places reader becomes an empty list, so callers can't tell a broken
    // database from one without bookmarks.
    return FirefoxPlaces::read(database).value_or(QList<ImportedBookmark>());
}

BookmarkSource BookmarkImporter::html(const QString& text, const QString& name)
{
    return HtmlBookmarks::read(text, name);
}
