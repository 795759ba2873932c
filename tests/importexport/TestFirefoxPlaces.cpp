#include "importexport/BookmarkImporter.h"
#include "importexport/FirefoxPlaces.h"
#include "support/BookmarkTesting.h"
#include "support/FakeBrowserPresence.h"
#include "support/NoFileOverride.h"
#include "support/PlacesFixture.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

const QString kProfiles = QStringLiteral("Library/Application Support/Firefox/Profiles/");

BookmarkSource readFirefox(const TestDir& home)
{
    BookmarkImporter importer(
        {home.path(), StoreLayout::Mac, std::make_shared<FakeBrowserPresence>(QSet<QString>{"org.mozilla.firefox"})});
    return importer.read(*BrowserTable::find("org.mozilla.firefox"));
}

void fillStandardTree(PlacesFixture& places)
{
    places.bookmark(PlacesFixture::kToolbar, "https://toolbar.example/", "Toolbar", 1700000000000000);
    const qint64 reading = places.folder(PlacesFixture::kToolbar, "Reading");
    places.bookmark(reading, "https://reading.example/", "Article", -99999999999000000);
    places.bookmark(PlacesFixture::kMenu, "https://menu.example/", "", 1700000000000000);
    places.bookmark(PlacesFixture::kUnfiled, "https://untitled.example/", std::nullopt, std::nullopt);
    const qint64 blank = places.folder(PlacesFixture::kMenu, "");
    places.bookmark(blank, "http://blank.example/", "Blank", 9000000000000000000);
    places.tag("https://toolbar.example/", "news");
    places.tag("https://toolbar.example/", "later");
    places.bookmark(reading, "place:sort=8&maxResults=10", "Recent", std::nullopt);
    places.bookmark(reading, "javascript:alert(1)", "Script", std::nullopt);
}

} // namespace

class TestFirefoxPlaces : public QObject
{
    Q_OBJECT
private slots:
    // Temporary copies go to a folder of this test, so that leftovers can be seen.
    void init()
    {
        m_tmp.emplace();
        qputenv("TMPDIR", m_tmp->path().toUtf8());
    }
    void cleanup()
    {
        QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        qunsetenv("TMPDIR");
        m_tmp.reset();
    }

    // Roots give no folder, the direct parent folder names the rest; dates are microseconds since 1970 and
    // absent when NULL or beyond year 9999; an empty or NULL title falls back to the address; a tagged
    // bookmark comes once; non-web addresses are left out. The browser's file is never touched.
    void readsBookmarks()
    {
        TestDir dir;
        const QString path = dir.file("places.sqlite");
        {
            PlacesFixture places(path);
            fillStandardTree(places);
        }
        const QByteArray before = dir.read("places.sqlite");
        const std::optional<QList<ImportedBookmark>> bookmarks = FirefoxPlaces::read(path);
        QVERIFY(bookmarks);
        QCOMPARE(*bookmarks, QList<ImportedBookmark>({
                                 bm("https://toolbar.example/", "Toolbar", {}, 1700000000),
                                 bm("https://reading.example/", "Article", "Reading"),
                                 bm("https://menu.example/", "https://menu.example/", {}, 1700000000),
                                 bm("https://untitled.example/", "https://untitled.example/"),
                                 bm("http://blank.example/", "Blank", ""),
                             }));
        QCOMPARE(dir.read("places.sqlite"), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"places.sqlite"}));
    }

    // Bookmarks the running browser has only in its write-ahead log are read too.
    void readsWriteAheadLog()
    {
        TestDir dir;
        const QString path = dir.file("places.sqlite");
        PlacesFixture places(path);
        places.bookmark(PlacesFixture::kToolbar, "https://old.example/", "Old");
        places.startWriteAheadLog();
        places.bookmark(PlacesFixture::kToolbar, "https://new.example/", "New");
        QVERIFY(QFile::exists(path + "-wal"));

        TestDir mainOnly;
        QVERIFY(QFile::copy(path, mainOnly.file("places.sqlite")));
        QCOMPARE(FirefoxPlaces::read(mainOnly.file("places.sqlite"))->size(), 1);

        QCOMPARE(FirefoxPlaces::read(path),
                 QList<ImportedBookmark>({bm("https://old.example/", "Old"), bm("https://new.example/", "New")}));
    }

    // A database held under another connection's exclusive lock is still read: only the copy is opened.
    void readsLockedDatabase()
    {
        TestDir dir;
        const QString path = dir.file("places.sqlite");
        {
            PlacesFixture places(path);
            places.bookmark(PlacesFixture::kMenu, "https://kept.example/", "Kept");
        }
        sqlite3* browser = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &browser), SQLITE_OK);
        QCOMPARE(sqlite3_exec(browser, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto bookmarks = FirefoxPlaces::read(path);
        sqlite3_exec(browser, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(browser);
        QCOMPARE(bookmarks, QList<ImportedBookmark>({bm("https://kept.example/", "Kept")}));
    }

    // A database that exists but cannot be read, or only in part, yields nothing, never a crash, and its
    // source says so instead of claiming there are no bookmarks.
    void damagedDatabases_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("pages overwritten") << "pages overwritten";
        QTest::newRow("not a database") << "not a database";
        QTest::newRow("empty file") << "empty file";
        QTest::newRow("another schema") << "another schema";
        QTest::newRow("unreadable") << "unreadable";
    }
    void damagedDatabases()
    {
        QFETCH(QString, fault);
        TestDir home;
        const QString path = home.file(kProfiles + "abc.default/places.sqlite");
        QDir().mkpath(QFileInfo(path).path());
        if (fault == "truncated" || fault == "pages overwritten") {
            {
                PlacesFixture places(path);
                places.beginBatch();
                for (int i = 0; i < 2000; ++i)
                    places.bookmark(PlacesFixture::kMenu, QStringLiteral("https://site%1.example/").arg(i), "Page");
                places.commitBatch();
            }
            QFile file(path);
            if (fault == "truncated") {
                QVERIFY(file.resize(file.size() / 2));
            } else {
                // Zeros in the middle of a page leave every statement running: SQLite skips the rows it can
                // no longer find and reports nothing.
                QVERIFY(file.open(QIODevice::ReadWrite));
                const QByteArray header = file.peek(100);
                const qint64 pageSize = uchar(header.at(16)) << 8 | uchar(header.at(17));
                for (qint64 page = 7; page * pageSize <= file.size(); page += 7) {
                    QVERIFY(file.seek((page - 1) * pageSize + pageSize / 2));
                    QCOMPARE(file.write(QByteArray(64, '\0')), 64);
                }
            }
        } else if (fault == "not a database") {
            QVERIFY(QFile::copy(testData(QStringLiteral("bookmarks/places-not-a-database.sqlite")), path));
        } else if (fault == "empty file") {
            home.write(kProfiles + "abc.default/places.sqlite", {});
        } else if (fault == "another schema") {
            sqlite3* db = nullptr;
            sqlite3_open(path.toUtf8().constData(), &db);
            sqlite3_exec(db, "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            PlacesFixture(path).bookmark(PlacesFixture::kMenu, "https://secret.example/", "Secret");
            QVERIFY(QFile::setPermissions(path, {}));
        }
        NoFileOverride unprivileged;
        QVERIFY(!FirefoxPlaces::read(path));
        QCOMPARE(BookmarkImporter::firefoxBookmarks(path), QList<ImportedBookmark>());
        const BookmarkSource source = readFirefox(home);
        QVERIFY(source.bookmarks.isEmpty());
        QCOMPARE(source.summary(),
                 QStringLiteral("Couldn't read the bookmarks database, or export an .html file from Firefox"));
    }

    // Every profile folder is tried; files and folders without a database add nothing, and a damaged
    // profile does not hide the bookmarks of a good one.
    void readsEveryProfile()
    {
        TestDir home;
        QDir().mkpath(home.file(kProfiles + "one"));
        QDir().mkpath(home.file(kProfiles + "two"));
        QDir().mkpath(home.file(kProfiles + "empty"));
        home.write(kProfiles + "profiles.ini", "[General]\n");
        PlacesFixture(home.file(kProfiles + "one/places.sqlite"))
            .bookmark(PlacesFixture::kMenu, "https://one.example/", "One");
        PlacesFixture(home.file(kProfiles + "two/places.sqlite"))
            .bookmark(PlacesFixture::kMenu, "https://two.example/", "Two");
        BookmarkSource source = readFirefox(home);
        QVERIFY(!source.problem);
        QCOMPARE(source.bookmarks.size(), 2);
        QVERIFY(source.bookmarks.contains(bm("https://one.example/", "One")));
        QVERIFY(source.bookmarks.contains(bm("https://two.example/", "Two")));

        home.write(kProfiles + "two/places.sqlite", "damaged");
        source = readFirefox(home);
        QVERIFY(!source.problem);
        QCOMPARE(source.bookmarks, QList<ImportedBookmark>({bm("https://one.example/", "One")}));
    }

private:
    std::optional<TestDir> m_tmp;
};

QTEST_GUILESS_MAIN(TestFirefoxPlaces)
#include "TestFirefoxPlaces.moc"
