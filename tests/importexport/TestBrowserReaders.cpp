/*
 * Tests each browser store reader on hand-built fixtures placed in a fake home using the Mac
 * layout. readStore() marks every table browser as installed before reading. JSON fixtures use
 * apostrophes that json() turns into quotes, property lists are assembled with libplist and
 * serialised as binary or XML, and damaged stores come from test data files. Expected bookmarks
 * are compared in reader order, or sorted with byUrl() where profiles or dictionary keys leave the
 * order open.
 */
#include "importexport/BookmarkImporter.h"
#include "importexport/PlistBookmarks.h"
#include "importexport/WalkLimits.h"
#include "support/BookmarkTesting.h"
#include "support/FakeBrowserPresence.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <cstdlib>
#include <plist/plist.h>
#include <utility>

namespace {

const QString kSupport = QStringLiteral("Library/Application Support/");

// JSON fixtures are written with apostrophes for quotes, to stay readable without escapes.
QByteArray json(const char* text)
{
    return QByteArray(text).replace('\'', '"');
}

// Reads one store of the Mac layout under a fake home in which every browser is installed.
BookmarkSource readStore(const TestDir& home, const QString& id)
{
    QSet<QString> all;
    for (const BrowserTable::Row& browser : BrowserTable::all())
        all.insert(browser.id);
    // Every id counts as installed, so only the files in the fake home decide what each reader
    // finds.
    BookmarkImporter importer({home.path(), StoreLayout::Mac, std::make_shared<FakeBrowserPresence>(all)});
    return importer.read(*BrowserTable::find(id));
}

QList<ImportedBookmark> byUrl(QList<ImportedBookmark> list)
{
    // stable_sort keeps entries with equal URLs in reader order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.url < b.url; });
    return list;
}

// Property-list building blocks; each takes ownership of the nodes handed to it.
plist_t dict(std::initializer_list<std::pair<const char*, plist_t>> members)
{
    plist_t node = plist_new_dict();
    for (const auto& [key, value] : members)
        plist_dict_set_item(node, key, value);
    return node;
}
plist_t array(std::initializer_list<plist_t> items)
{
    plist_t node = plist_new_array();
    for (plist_t item : items)
        plist_array_append_item(node, item);
    return node;
}
plist_t str(const char* text)
{
    return plist_new_string(text);
}

// Frees both the serialised buffer and the whole tree, so the root must not be used after this
// call.
QByteArray serialise(plist_t root, bool binary)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    plist_free(root);
    return result;
}

// A leaf without a title gets no URIDictionary, so the reader falls back to the address, as
// loose.example's expected title shows.
plist_t safariLeaf(const char* url, const char* title = nullptr)
{
    plist_t leaf = dict({{"WebBookmarkType", str("WebBookmarkTypeLeaf")}, {"URLString", str(url)}});
    if (title)
        plist_dict_set_item(leaf, "URIDictionary", dict({{"title", str(title)}}));
    return leaf;
}
// A null title leaves the Title key out, making a nameless list.
plist_t safariList(const char* title, std::initializer_list<plist_t> children)
{
    plist_t list = dict({{"WebBookmarkType", str("WebBookmarkTypeList")}, {"Children", array(children)}});
    if (title)
        plist_dict_set_item(list, "Title", str(title));
    return list;
}

QByteArray safariFixture(bool binary)
{
    // Adding the 978307200 s between 1970 and 2001 gives 700000000 + 978307200 = 1678307200, the
    // date the safari test expects.
    constexpr int32_t kFrom2001 = 700000000; // 1,678,307,200 seconds after 1970
    plist_t readingItem = safariLeaf("https://reading.example/", "Later");
    plist_dict_set_item(readingItem, "ReadingList", dict({{"DateAdded", plist_new_date(kFrom2001, 0)}}));
    // A leaf without URLString, which the reader must drop.
    plist_t noAddress = dict({{"WebBookmarkType", str("WebBookmarkTypeLeaf")}});
    // The root is a list with an empty title. Inside it, the nameless list is treated as a root,
    // so loose.example gets no folder; Travel wraps BookmarksMenu, so trip.example keeps Travel.
    plist_t root = safariList(
        "", {safariList(
                 "BookmarksBar",
                 {safariLeaf("https://bar.example/", "Bar"),
                  safariList("Travel", {safariList("BookmarksMenu", {safariLeaf("https://trip.example/", "Trip")})})}),
             safariList("com.apple.ReadingList", {readingItem}),
             safariList(nullptr, {safariLeaf("https://loose.example/")}), noAddress});
    return serialise(root, binary);
}

QByteArray orionFixture()
{
    // Entries are keyed by id, each naming its parent through parentId. R has no parent, E has an
    // empty title and B3 points at a missing id. B4 has a text date, B5 lacks a url and B6 is a
    // folder, so each fallback is exercised.
    plist_t root = dict({
        {"R", dict({{"title", str("Favorites")}})},
        {"F", dict({{
                        "title",
                        str("Work"),
                    },
                    {"parentId", str("R")}})},
        {"E", dict({{"title", str("")}})},
        {"B1", dict({{"type", str("bookmark")},
                     {"url", str("https://work.example/")},
                     {"title", str("Work page")},
                     {"parentId", str("F")},
                     {"dateAdded", plist_new_real(1700000000000.0)}})},
        {"B2", dict({{"type", str("bookmark")}, {"url", str("https://fav.example/")}, {"parentId", str("R")}})},
        {"B3", dict({{"type", str("bookmark")}, {"url", str("https://lost.example/")}, {"parentId", str("gone")}})},
        {"B4", dict({{"type", str("bookmark")},
                     {"url", str("https://empty.example/")},
                     {"parentId", str("E")},
                     {"dateAdded", str("yesterday")}})},
        {"B5", dict({{"type", str("bookmark")}, {"title", str("No address")}})},
        {"B6", dict({{"type", str("folder")}, {"url", str("https://folder.example/")}})},
    });
    return serialise(root, true);
}

// The fixture covers a string and a numeric date_added, a text date, nested, empty-named and
// nameless folders, and a partner entry. It also has the trash and custom roots, a url node that
// also has children, and a node with no address.
const QByteArray kChromium = json(
    "{'roots': {"
    "  'bookmark_bar': {'type': 'folder', 'name': 'Bookmarks bar', 'children': ["
    "    {'type': 'url', 'name': 'Bar', 'url': 'https://bar.example/', 'date_added': '13300000000000000'},"
    "    {'type': 'folder', 'name': 'Projects', 'children': ["
    "      {'type': 'url', 'name': 'Plan', 'url': 'https://plan.example/', 'date_added': 13300000000000000},"
    "      {'type': 'folder', 'name': 'Work', 'children': ["
    "        {'type': 'url', 'name': 'Deep', 'url': 'https://deep.example/', 'date_added': 'soon'}]}]},"
    "    {'type': 'url', 'name': 'Partner', 'url': 'https://partner.example/', 'meta_info': {'Partner': '1'}},"
    "    {'type': 'folder', 'name': '', 'children': [{'type': 'url', 'name': 'Blank', 'url': "
    "'https://blank.example/'}]},"
    "    {'type': 'folder', 'children': [{'type': 'url', 'name': 'Nameless', 'url': 'https://nameless.example/'}]},"
    "    {'type': 'url', 'name': 'No address'}]},"
    "  'trash': {'children': [{'type': 'url', 'name': 'Bin', 'url': 'https://trash.example/'}]},"
    "  'custom_root': {'unsorted': {'children': [{'type': 'url', 'name': 'Unsorted', 'url': "
    "'https://unsorted.example/'}]},"
    "                  'userRoot': 'not a node'},"
    "  'other': {'children': ["
    "    {'type': 'url', 'url': 'https://untitled.example/'},"
    "    {'type': 'url', 'name': 'Mixed', 'url': 'https://mixed.example/',"
    "     'children': [{'type': 'url', 'name': 'Hidden', 'url': 'https://hidden.example/'}, 1]}]}"
    "}}");

// The first container has no spaces. In containerIDs each marker pairs with the id after it, so C1
// is pinned, C2 unpinned and the trailing marker has no id. The number 7, the id 3 and the
// plain-text item must all be skipped.
const QByteArray kArc = json(
    "{'sidebar': {'containers': [{'global': {}}, {"
    "  'spaces': [{'containerIDs': ['pinned', 'C1', 'unpinned', 'C2', 'pinned']}, 7],"
    "  'topAppsContainerIDs': ['TOP', 3, 'LOOP'],"
    "  'items': ["
    "    {'id': 'F1', 'parentID': 'C1', 'title': 'Research', 'data': {'list': {}}},"
    "    {'id': 'T1', 'parentID': 'F1', 'title': 'My own title', 'createdAt': 700000000,"
    "     'data': {'tab': {'savedURL': 'https://mine.example/', 'savedTitle': 'Page title'}}},"
    "    {'id': 'N1', 'parentID': 'F1', 'title': 'A note', 'data': {'arcDocument': {}}},"
    "    {'id': 'T9', 'parentID': 'N1', 'data': {'tab': {'savedURL': 'https://in-note.example/'}}},"
    "    {'id': 'T2', 'parentID': 'C1', 'title': null, 'createdAt': 'today',"
    "     'data': {'tab': {'savedURL': 'https://page.example/', 'savedTitle': 'Page'}}},"
    "    {'id': 'T3', 'parentID': 'C2', 'data': {'tab': {'savedURL': 'https://open.example/'}}},"
    "    {'id': 'TA', 'parentID': 'TOP', 'data': {'tab': {'savedURL': 'https://app.example/', 'savedTitle': 'App'}}},"
    "    {'id': 'LOOP', 'parentID': 'LOOP', 'title': 'Loop', 'data': {'list': {}}},"
    "    {'id': 'T4', 'parentID': 'LOOP', 'title': 'In loop', 'data': {'tab': {'savedURL': 'https://loop.example/'}}},"
    "    'not an item']}]}}");

// Folders are marked by kind. One folder lacks a title, the Parent node has both an address and
// children, and addedAt is a number in one place and text in another.
const QByteArray kArdia =
    json("{'trees': {'bar': [{'title': 'Favourites bar', 'children': ["
         "  {'title': 'Reading', 'kind': 'folder', 'children': ["
         "    {'url': 'https://read.example/', 'title': 'Read', 'addedAt': 1700000000000},"
         "    {'kind': 'folder', 'children': [{'url': 'https://untitled-folder.example/'}]}]},"
         "  {'url': 'https://parent.example/', 'title': 'Parent', 'addedAt': 'long ago',"
         "   'children': [{'url': 'https://child.example/', 'title': 'Child'}]}]}],"
         " 'menu': [{'title': 'Top', 'kind': 'folder', 'children': [{'url': 'https://top.example/'}]}]}}");

} // namespace

class TestBrowserReaders : public QObject
{
    Q_OBJECT
private slots:
    // Chromium: profiles "Default" and "Profile N" are read, others not; roots give no folder, the innermost
    // folder wins, trash and partner entries are skipped, the 1601-based date converts exactly.
    void chromium()
    {
        TestDir home;
        const QString data = kSupport + "Google/Chrome/";
        home.write(data + "Default/Bookmarks", kChromium);
        home.write(data + "Profile 1/Bookmarks", json("{'roots': {'other': {'children': [{'type': 'url', 'name': "
                                                      "'Second', 'url': 'https://second.example/'}]}}}"));
        home.write(data + "Guest Profile/Bookmarks", json("{'roots': {'other': {'children': [{'type': 'url', 'name': "
                                                          "'Guest', 'url': 'https://guest.example/'}]}}}"));
        // A broken profile file is skipped without turning the whole source into a problem.
        home.write(data + "Profile 2/Bookmarks", "{ broken");
        // Local State sits beside the profiles and is not read as one.
        home.write(data + "Local State", "{}");

        const BookmarkSource source = readStore(home, "com.google.Chrome");
        QCOMPARE(source.name, QStringLiteral("Chrome"));
        QVERIFY(!source.problem);
        // bar.example's 13300000000000000 µs since 1601 is 13300000000 s; minus the 11644473600 s
        // between 1601 and 1970, that gives 1655526400. plan.example, with a numeric date_added,
        // and deep.example, with a text one, are expected without a date. The partner, trash,
        // hidden, no-address, guest and broken-profile entries are absent.
        QCOMPARE(byUrl(source.bookmarks), byUrl({
                                              bm("https://bar.example/", "Bar", {}, 1655526400),
                                              bm("https://plan.example/", "Plan", "Projects"),
                                              bm("https://deep.example/", "Deep", "Work"),
                                              bm("https://blank.example/", "Blank", ""),
                                              bm("https://nameless.example/", "Nameless"),
                                              bm("https://unsorted.example/", "Unsorted"),
                                              bm("https://untitled.example/", "https://untitled.example/"),
                                              bm("https://mixed.example/", "Mixed"),
                                              bm("https://second.example/", "Second"),
                                          }));
    }

    // Safari, binary and XML alike: bars and menus keep the enclosing folder, the Reading List becomes a
    // folder with dates, a nameless list is a root.
    void safari_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::newRow("binary") << true;
        QTest::newRow("xml") << false;
    }
    void safari()
    {
        QFETCH(bool, binary);
        TestDir home;
        home.write("Library/Safari/Bookmarks.plist", safariFixture(binary));
        const BookmarkSource source = readStore(home, "com.apple.Safari");
        QVERIFY(!source.problem);
        // Entries are compared in reader order, which follows the document, with the Reading List
        // entry after the bar's.
        QCOMPARE(source.bookmarks, QList<ImportedBookmark>({
                                       bm("https://bar.example/", "Bar"),
                                       bm("https://trip.example/", "Trip", "Travel"),
                                       bm("https://reading.example/", "Later", "Reading List", 1678307200),
                                       bm("https://loose.example/", "https://loose.example/"),
                                   }));
    }

    // Arc: pinned containers and top apps give bookmarks, unpinned ones open tabs; a user's title beats
    // the page title, notes are skipped, and an item whose parent is itself ends the walk.
    void arc()
    {
        TestDir home;
        home.write(kSupport + "Arc/StorableSidebar.json", kArc);
        const BookmarkSource source = readStore(home, "company.thebrowser.Browser");
        // The numeric createdAt gives 700000000 + 978307200 = 1678307200. T2's null title falls
        // back to savedTitle and its text date gives none. T9 inside the note is absent, and T4
        // under the self-parented LOOP gets no folder.
        QCOMPARE(source.bookmarks, QList<ImportedBookmark>({
                                       bm("https://mine.example/", "My own title", "Research", 1678307200),
                                       bm("https://page.example/", "Page"),
                                       bm("https://app.example/", "App"),
                                       bm("https://loop.example/", "In loop"),
                                   }));
        // The untitled open tab takes its address as its title.
        QCOMPARE(source.openTabs, QList<ImportedBookmark>({bm("https://open.example/", "https://open.example/")}));
        // There are four bookmarks, Research is the only folder, and open tabs stay plural even at
        // one.
        QCOMPARE(source.summary(), QStringLiteral("4 bookmarks \u00B7 1 folder \u00B7 1 open tabs"));
    }

    // Orion: only the immediate parent names the folder, and root titles or an empty title give none.
    void orion()
    {
        TestDir home;
        home.write(kSupport + "Orion/Defaults/favourites.plist", orionFixture());
        const BookmarkSource source = readStore(home, "com.kagi.kagimacOS");
        // Entries are sorted by URL because the order of dictionary keys is not relied on. The
        // numeric dateAdded in milliseconds, 1700000000000, becomes 1700000000 s.
        QCOMPARE(byUrl(source.bookmarks), byUrl({
                                              bm("https://work.example/", "Work page", "Work", 1700000000),
                                              bm("https://fav.example/", "https://fav.example/"),
                                              bm("https://lost.example/", "https://lost.example/"),
                                              bm("https://empty.example/", "https://empty.example/"),
                                          }));
    }

    // Ardia: folders are marked by kind, the nodes of each tree are roots, and a node with an address is still
    // searched for children.
    void ardia()
    {
        TestDir home;
        home.write(kSupport + "com.ardia.browser/bookmarks-cache.json", kArdia);
        const BookmarkSource source = readStore(home, "com.ardia.browser");
        // In reader order, child.example follows its parent, which has an address yet is still
        // searched.
        QCOMPARE(source.bookmarks, QList<ImportedBookmark>({
                                       bm("https://read.example/", "Read", "Reading", 1700000000),
                                       bm("https://untitled-folder.example/", "https://untitled-folder.example/"),
                                       bm("https://parent.example/", "Parent"),
                                       bm("https://child.example/", "Child"),
                                       bm("https://top.example/", "https://top.example/"),
                                   }));
    }

    // A damaged or foreign store never crashes a reader: Safari reports it, Chromium skips the profile,
    // Arc, Orion and Ardia give an empty source.
    void damagedStores_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("problem");
        const QString chrome = kSupport + "Google/Chrome/Default/Bookmarks";
        const QString safari = "Library/Safari/Bookmarks.plist";
        QTest::newRow("chromium cut short") << "chromium-cut-short.json"
                                            << "com.google.Chrome" << chrome << false;
        QTest::newRow("chromium roots not object") << "chromium-roots-not-object.json"
                                                   << "com.google.Chrome" << chrome << false;
        QTest::newRow("chromium top not object") << "chromium-top-not-object.json"
                                                 << "com.google.Chrome" << chrome << false;
        QTest::newRow("safari not plist") << "safari-not-plist.plist"
                                          << "com.apple.Safari" << safari << true;
        QTest::newRow("safari root array") << "safari-root-array.plist"
                                           << "com.apple.Safari" << safari << true;
        QTest::newRow("safari binary cut short") << "safari-binary-cut-short.plist"
                                                 << "com.apple.Safari" << safari << true;
        QTest::newRow("arc cut short") << "arc-cut-short.json"
                                       << "company.thebrowser.Browser" << kSupport + "Arc/StorableSidebar.json"
                                       << false;
        QTest::newRow("arc container not object")
            << "arc-container-not-object.json"
            << "company.thebrowser.Browser" << kSupport + "Arc/StorableSidebar.json" << false;
        QTest::newRow("orion entry not dictionary")
            << "orion-entry-not-dict.plist"
            << "com.kagi.kagimacOS" << kSupport + "Orion/Defaults/favourites.plist" << false;
        QTest::newRow("ardia tree not list")
            << "ardia-tree-not-list.json"
            << "com.ardia.browser" << kSupport + "com.ardia.browser/bookmarks-cache.json" << false;
    }
    void damagedStores()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, path);
        QFETCH(bool, problem);
        // Damaged fixtures are read from the test data folder instead of being built here.
        QFile fixture(testData(QStringLiteral("bookmarks/") + file));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        TestDir home;
        home.write(path, fixture.readAll());
        const BookmarkSource source = readStore(home, id);
        // Every damaged store yields no entries, whether or not a problem is reported.
        QVERIFY(source.bookmarks.isEmpty());
        QVERIFY(source.openTabs.isEmpty());
        QCOMPARE(source.problem.has_value(), problem);
        if (problem)
            QCOMPARE(*source.problem, QStringLiteral("Needs Full Disk Access, or export an .html file from Safari"));
    }

    // A text or a dictionary key holding a NUL character reads as written: libplist's copying getters end
    // the program on them.
    void nulInPropertyList()
    {
        const auto fixture = [](const char* file) {
            QFile f(testData(QStringLiteral("bookmarks/") + QLatin1String(file)));
            // If the file cannot be opened, an empty array is returned instead of stopping here.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const std::optional<QList<ImportedBookmark>> safari =
            PlistBookmarks::safari(fixture("safari-nul-in-title.plist"));
        QVERIFY(safari);
        QCOMPARE(safari->size(), 1);
        // The NUL stays inside the title, with the text after it kept.
        QCOMPARE(safari->front().title, QStringLiteral("Caf\u00e9") + QChar(0) + QStringLiteral("after"));
        const QList<ImportedBookmark> orion = PlistBookmarks::orion(fixture("orion-nul-in-key.plist"));
        QCOMPARE(orion.size(), 1);
        QCOMPARE(orion.front().url, QStringLiteral("https://nul.example/"));
    }

    // Safari is listed with the problem text when its file is missing; the others are merely empty.
    void missingStores()
    {
        TestDir home;
        QCOMPARE(readStore(home, "com.apple.Safari").summary(),
                 QStringLiteral("Needs Full Disk Access, or export an .html file from Safari"));
        // None of these has a file in the empty home, and all are expected to read as empty, not
        // as problems.
        for (const char* id : {"com.google.Chrome", "company.thebrowser.Browser", "com.kagi.kagimacOS",
                               "com.ardia.browser", "org.mozilla.firefox"})
            QCOMPARE(readStore(home, id).summary(), QStringLiteral("No bookmarks found"));
    }

    // Folders nested far deeper than any real tree neither overflow the stack nor hide the bookmarks above
    // the walk's depth limit, also past the depth at which the general JSON parser gives up (510 folders).
    void deepNestingIsCut_data()
    {
        QTest::addColumn<int>("levels");
        // 400 and 509 levels still parse with QJsonDocument; 510 and 10000 do not, as asserted
        // below.
        for (const int levels : {400, 509, 510, 10000})
            QTest::addRow("%d levels", levels) << levels;
    }
    void deepNestingIsCut()
    {
        QFETCH(int, levels);
        // The bar root holds one bookmark. Each level of the chain under 'other' holds a folder Ln
        // with one bookmark and the next level, and the chain ends in an untitled bottom bookmark.
        QByteArray json = "{\"roots\": {\"bookmark_bar\": {\"children\": [{\"type\": \"url\", \"name\": \"Top\", "
                          "\"url\": \"https://top.example/\"}]}, \"other\": {\"children\": [";
        for (int i = 0; i < levels; ++i) {
            const QByteArray n = QByteArray::number(i);
            json += "{\"type\": \"folder\", \"name\": \"L" + n + "\", \"children\": [" +
                    "{\"type\": \"url\", \"name\": \"At\", \"url\": \"https://level" + n + ".example/\"},";
        }
        json += "{\"type\": \"url\", \"url\": \"https://bottom.example/\"}";
        for (int i = 0; i < levels; ++i)
            json += "]}";
        json += "]}}}";
        // This pins the general parser's limit, so the rows at and past 510 show that the reader
        // reads trees that parser rejects.
        QCOMPARE(QJsonDocument::fromJson(json).isNull(), levels >= 510);
        TestDir home;
        home.write(kSupport + "Google/Chrome/Default/Bookmarks", json);
        const BookmarkSource source = readStore(home, "com.google.Chrome");

        // The root is the walk's first level and each folder one more; a bookmark sits a level below its folder.
        QList<ImportedBookmark> expected = {bm("https://top.example/", "Top")};
        // Folder Li sits at level i + 2 and its bookmark at i + 3, so the last kept bookmark is
        // the one at level kMaxWalkDepth. Deeper levels and bottom.example are cut at every tested
        // depth.
        for (int i = 0; i + 2 < kMaxWalkDepth; ++i) {
            const QString n = QString::number(i);
            // Each kept bookmark is titled At, filed under its innermost folder Li, and has no
            // date.
            expected.append({"https://level" + n + ".example/", QStringLiteral("At"), "L" + n, std::nullopt});
        }
        QVERIFY(!source.problem);
        QCOMPARE(source.bookmarks, expected);
    }
};

QTEST_GUILESS_MAIN(TestBrowserReaders)
#include "TestBrowserReaders.moc"
