/*
 * Builds a small Firefox bookmarks database through the sqlite3 API. The constructor creates
 * moz_places and moz_bookmarks and seeds the six root folders whose ids match the header's
 * constants. folder, bookmark and tag all write rows through insertEntry. Bookmarks and tags get
 * their moz_places row from placeId, so one address keeps one row. A single counter, m_nextGuid,
 * numbers the guid of every added entry.
 */
#include "support/PlacesFixture.h"

#include <QByteArray>
#include <sqlite3.h>

PlacesFixture::PlacesFixture(const QString& path)
{
    sqlite3_open(path.toUtf8().constData(), &m_db);
    // Type 2 marks a folder and type 1 a bookmark, as folder() and bookmark() pass. The root has
    // parent 0, and every other root folder hangs from id 1.
    exec("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);"
         "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,"
         " parent INTEGER, position INTEGER, title LONGVARCHAR, dateAdded INTEGER, guid TEXT UNIQUE);"
         "INSERT INTO moz_bookmarks (id, type, parent, title, guid) VALUES"
         " (1, 2, 0, '', 'root________'), (2, 2, 1, 'menu', 'menu________'),"
         " (3, 2, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 'tags', 'tags________'),"
         " (5, 2, 1, 'unfiled', 'unfiled_____'), (6, 2, 1, 'mobile', 'mobile______');"
         "CREATE INDEX moz_places_url ON moz_places (url);");
}

PlacesFixture::~PlacesFixture()
{
    sqlite3_close(m_db);
}

void PlacesFixture::exec(const char* sql)
{
    sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

void PlacesFixture::startWriteAheadLog()
{
    // With automatic checkpoints off, committed rows stay in the log rather than being copied into
    // the main file while the fixture writes.
    exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    // Keeps the log beside the file instead of folding it in when the connection closes.
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

void PlacesFixture::beginBatch()
{
    exec("BEGIN");
}
void PlacesFixture::commitBatch()
{
    exec("COMMIT");
}

qint64 PlacesFixture::placeId(const QString& url)
{
    // One place per address, shared by the bookmark and its tag entries as in the browser.
    const QByteArray utf8 = url.toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT id FROM moz_places WHERE url = ?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    // Ids of moz_places start at 1, so 0 means the address has no row yet.
    const qint64 existing = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (existing)
        return existing;
    sqlite3_prepare_v2(m_db, "INSERT INTO moz_places (url) VALUES (?)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return sqlite3_last_insert_rowid(m_db);
}

qint64 PlacesFixture::insertEntry(int type, std::optional<qint64> fk, qint64 parent,
                                  const std::optional<QString>& title, std::optional<qint64> dateAdded,
                                  const QString& guid)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(m_db,
                       "INSERT INTO moz_bookmarks (type, fk, parent, title, dateAdded, guid) VALUES (?,?,?,?,?,?)", -1,
                       &statement, nullptr);
    sqlite3_bind_int(statement, 1, type);
    // A parameter left unbound stays NULL, so a folder's fk, an absent title and an absent
    // dateAdded are stored as NULL.
    if (fk)
        sqlite3_bind_int64(statement, 2, *fk);
    sqlite3_bind_int64(statement, 3, parent);
    // An absent title is bound not at all, so it stays NULL rather than an empty string.
    const QByteArray titleUtf8 = title.value_or(QString()).toUtf8();
    if (title)
        sqlite3_bind_text(statement, 4, titleUtf8.constData(), int(titleUtf8.size()), SQLITE_TRANSIENT);
    if (dateAdded)
        sqlite3_bind_int64(statement, 5, *dateAdded);
    const QByteArray guidUtf8 = guid.toUtf8();
    sqlite3_bind_text(statement, 6, guidUtf8.constData(), int(guidUtf8.size()), SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return sqlite3_last_insert_rowid(m_db);
}

qint64 PlacesFixture::folder(qint64 parent, const QString& title)
{
    // The counter is shared by folders, bookmarks and tags, so guids never repeat across kinds.
    // The first folder gets "folder000001", which is 12 characters like the root guids.
    return insertEntry(2, std::nullopt, parent, title, std::nullopt,
                       QStringLiteral("folder%1").arg(++m_nextGuid, 6, 10, QLatin1Char('0')));
}

qint64 PlacesFixture::bookmark(qint64 parent, const QString& url, const std::optional<QString>& title,
                               std::optional<qint64> dateAddedMicros)
{
    // "bkmk" plus 8 digits also makes 12 characters, for example "bkmk00000002" from the second
    // entry.
    return insertEntry(1, placeId(url), parent, title, dateAddedMicros,
                       QStringLiteral("bkmk%1").arg(++m_nextGuid, 8, 10, QLatin1Char('0')));
}

void PlacesFixture::tag(const QString& url, const QString& tagName)
{
    // A new folder is made on each call, so two tags with the same name give two folders under the
    // tags root.
    const qint64 tagFolder = folder(kTags, tagName);
    insertEntry(1, placeId(url), tagFolder, std::nullopt, std::nullopt,
                QStringLiteral("tag%1").arg(++m_nextGuid, 9, 10, QLatin1Char('0')));
}
