#pragma once

#include <QString>
#include <optional>

struct sqlite3;

// A Firefox "places.sqlite" built with the sqlite3 API: the two tables the reader uses with the standard
// root folders. Rows added after startWriteAheadLog() stay in the "-wal" file for as long as the fixture
// lives, as they do while the browser runs.
class PlacesFixture
{
public:
    explicit PlacesFixture(const QString& path);
    ~PlacesFixture();
    PlacesFixture(const PlacesFixture&) = delete;
    PlacesFixture& operator=(const PlacesFixture&) = delete;

    static constexpr qint64 kRoot = 1, kMenu = 2, kToolbar = 3, kTags = 4, kUnfiled = 5, kMobile = 6;

    qint64 folder(qint64 parent, const QString& title);
    qint64 bookmark(qint64 parent, const QString& url, const std::optional<QString>& title,
                    std::optional<qint64> dateAddedMicros = std::nullopt);
    // A tag entry for an address: a folder under the tags root holding a second bookmark of the same place.
    void tag(const QString& url, const QString& tagName);

    void startWriteAheadLog();
    void beginBatch();
    void commitBatch();

private:
    qint64 placeId(const QString& url);
    qint64 insertEntry(int type, std::optional<qint64> fk, qint64 parent, const std::optional<QString>& title,
                       std::optional<qint64> dateAdded, const QString& guid);
    void exec(const char* sql);

    sqlite3* m_db = nullptr;
    qint64 m_nextGuid = 0;
};
