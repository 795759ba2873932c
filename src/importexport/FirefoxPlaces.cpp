#include "importexport/FirefoxPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

const char* const FirefoxPlaces::kQuery =
    "SELECT p.url, b.title, b.dateAdded, f.title, f.guid FROM moz_bookmarks b\n"
    "JOIN moz_places p ON p.id = b.fk LEFT JOIN moz_bookmarks f ON f.id = b.parent\n"
    "WHERE b.type = 1 AND p.url LIKE 'http%'\n"
    "  AND f.parent IS NOT (SELECT id FROM moz_bookmarks WHERE guid = 'tags________')";

namespace {

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

bool isRootGuid(const QString& guid)
{
    static const QStringList kRoots = {QStringLiteral("root________"), QStringLiteral("menu________"),
                                       QStringLiteral("toolbar_____"), QStringLiteral("unfiled_____"),
                                       QStringLiteral("mobile______")};
    return kRoots.contains(guid);
}

std::optional<QString> columnText(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

std::unique_ptr<sqlite3_stmt, FinalizeStatement> prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> owned(statement);
    if (prepared != SQLITE_OK)
        owned.reset();
    return owned;
}

// SQLite reports only the damage a statement happens to run into: rows on a page overwritten in the middle
// are skipped without a word, and the shorter list would pass for the whole one. The check reads every page
// once; its first line is "ok" only when nothing is wrong.
bool intact(sqlite3* db)
{
    const std::unique_ptr<sqlite3_stmt, FinalizeStatement> check = prepare(db, "PRAGMA quick_check(1)");
    return check && sqlite3_step(check.get()) == SQLITE_ROW && columnText(check.get(), 0) == QStringLiteral("ok");
}

std::optional<QList<ImportedBookmark>> query(const QString& copy)
{
    sqlite3* rawDb = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(copy).constData(), &rawDb, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, CloseDatabase> db(rawDb);
    if (opened != SQLITE_OK)
        return std::nullopt;
    // The copy is still someone else's file: no schema-defined SQL functions or views are trusted, and the
    // defensive mode refuses anything that could corrupt or rewrite it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (!intact(db.get()))
        return std::nullopt;
    const std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement = prepare(db.get(), FirefoxPlaces::kQuery);
    if (!statement)
        return std::nullopt;

    QList<ImportedBookmark> bookmarks;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const std::optional<QString> url = columnText(statement.get(), 0);
        if (!url)
            continue;
        ImportedBookmark bookmark;
        bookmark.url = *url;
        const std::optional<QString> title = columnText(statement.get(), 1);
        bookmark.title = title && !title->isEmpty() ? *title : *url;
        if (sqlite3_column_type(statement.get(), 2) != SQLITE_NULL)
            bookmark.added = ImportedBookmark::dateFromSeconds(double(sqlite3_column_int64(statement.get(), 2)) / 1e6);
        const std::optional<QString> guid = columnText(statement.get(), 4);
        if (guid && !isRootGuid(*guid))
            bookmark.folder = columnText(statement.get(), 3);
        bookmarks.append(std::move(bookmark));
    }
    // A damaged file can fail part-way; half a list would pass for a complete one.
    if (step != SQLITE_DONE)
        return std::nullopt;
    return bookmarks;
}

} // namespace

std::optional<QList<ImportedBookmark>> FirefoxPlaces::read(const QString& database)
{
    if (!QFileInfo::exists(database))
        return QList<ImportedBookmark>();
    // QTemporaryDir makes the folder with mode 0700 and removes it with its contents when it goes.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/brambin-places-XXXXXX"));
    if (!folder.isValid())
        return std::nullopt;
    const QString copy = folder.filePath(QStringLiteral("places.sqlite"));
    if (!QFile::copy(database, copy))
        return std::nullopt;
    // The running browser keeps recent changes in the write-ahead log; without one the copy is read as is.
    QFile::copy(database + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    return query(copy);
}
