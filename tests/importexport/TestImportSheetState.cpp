/*
 * Tests ImportSheetState against a real LinkStore that StoreHarness builds. The helpers make a
 * source of numbered addresses and a store that already holds the first few of them, so each row's
 * duplicate count can be set exactly. texts checks the sheet's four strings and its tab and Inbox
 * labels for each data row. titles checks the title and the tabs line, and run checks the merge,
 * its single notice and how much the store grows. unwrittenImport makes the store's folder
 * read-only so that the write fails.
 */
#include "importexport/ImportSheetState.h"
#include "support/NoFileOverride.h"
#include "support/StoreHarness.h"

#include <QFile>
#include <QTest>

using Mode = ImportSheetState::Mode;

namespace {

QString address(int i)
{
    // Index i gives the same address in source() and in storeHolding(), so saved = 4 makes b0..b3
    // duplicates of the source's first four bookmarks.
    return QStringLiteral("https://b%1.example/").arg(i);
}

// `count` bookmarks at b0..b<count-1>, each in `folder` ("" for none), and `tabs` open tabs at t0...
BookmarkSource source(const QString& name, int count, const QString& folder, int tabs = 0)
{
    BookmarkSource s{QStringLiteral("id.") + name, name};
    for (int i = 0; i < count; ++i)
        s.bookmarks.append(
            {address(i), QStringLiteral("B"), folder.isEmpty() ? std::nullopt : std::optional(folder), {}});
    for (int i = 0; i < tabs; ++i)
        s.openTabs.append({QStringLiteral("https://t%1.example/").arg(i), QStringLiteral("T"), {}, {}});
    return s;
}

// A store that already holds the first `saved` addresses of source().
LinkStore& storeHolding(StoreHarness& h, int saved)
{
    QList<SavedLink> links;
    for (int i = 0; i < saved; ++i)
        links.append(SavedLink::make(address(i), QStringLiteral("held"), QStringLiteral("Dev"), h.clock.now()));
    // The links are written before open(), so the store starts out holding them.
    h.writeLinks(links);
    return h.open();
}

} // namespace

class TestImportSheetState : public QObject
{
    Q_OBJECT
private slots:
    // The sheet's texts follow the source, the library, where the links go, the open tabs and automatic
    // sorting; the counts are of what the import would add, never made singular.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bookmarks");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("inbox");
        QTest::addColumn<bool>("withTabs");
        QTest::addColumn<bool>("autoSort");
        QTest::addColumn<QStringList>("expected"); // count line, keep label, explanation, import button

        // Every Keep row with a folder uses Chrome and the single folder Dev, so one text serves
        // them all, "1 folders" included.
        const QString kept = QStringLiteral(
            "1 folders come across as they are. If you already have one with the same name, it becomes “Name "
            "(Chrome)”. Loose bookmarks go in “Chrome”.");
        // The tenth bookmark of this row is made a bookmarklet in the test.
        QTest::newRow("saved and a bookmarklet")
            << "Chrome" << 10 << "Dev" << 0 << 4 << false << false << true
            << QStringList{"5 new links · 5 duplicates skipped", "In their folders", kept, "Import 5 links"};
        // Nothing new still gives a count line with the tail, and the button reads "Import 0
        // links".
        QTest::newRow("all saved") << "Chrome" << 3 << "Dev" << 0 << 3 << false << false << true
                                   << QStringList{"0 new links · 3 duplicates skipped", "In their folders", kept,
                                                  "Import 0 links"};
        // With no duplicates the count line drops the "· skipped" tail.
        QTest::newRow("one link") << "Chrome" << 1 << "Dev" << 0 << 0 << false << false << true
                                  << QStringList{"1 links", "In their folders", kept, "Import 1 links"};
        QTest::newRow("loose bookmarks") << "Safari" << 2 << "" << 0 << 0 << false << false << true
                                         << QStringList{"2 links", "In a “Safari” folder",
                                                        "You can move them around later.", "Import 2 links"};
        QTest::newRow("tabs left") << "Arc" << 12 << "" << 3 << 0 << false << false << true
                                   << QStringList{"12 links", "In a “Arc” folder", "You can move them around later.",
                                                  "Import 12 links"};
        // The same as "tabs left" with withTabs on: 12 + 3 = 15.
        QTest::newRow("tabs taken") << "Arc" << 12 << "" << 3 << 0 << false << true << true
                                    << QStringList{"15 links", "In a “Arc” folder", "You can move them around later.",
                                                   "Import 15 links"};
        // In Inbox mode the keep label still reads "In their folders"; only the explanation
        // changes, and it follows autoSort.
        QTest::newRow("Inbox, sorted")
            << "Chrome" << 2 << "Dev" << 0 << 1 << true << false << true
            << QStringList{"1 new links · 1 duplicates skipped", "In their folders",
                           "Brambin reads and files each one in the background. Many links can take a while.",
                           "Import 1 links"};
        QTest::newRow("Inbox, waiting") << "Chrome" << 2 << "Dev" << 0 << 0 << true << false << false
                                        << QStringList{"2 links", "In their folders",
                                                       "They wait in Inbox for you to file.", "Import 2 links"};
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(int, bookmarks);
        QFETCH(QString, folder);
        QFETCH(int, tabs);
        QFETCH(int, saved);
        QFETCH(bool, inbox);
        QFETCH(bool, withTabs);
        QFETCH(bool, autoSort);
        QFETCH(QStringList, expected);
        StoreHarness h;
        LinkStore& store = storeHolding(h, saved);
        BookmarkSource s = source(name, bookmarks, folder, tabs);
        // Only the first row has 10 bookmarks, so only that row gets the bookmarklet.
        if (bookmarks == 10)
            s.bookmarks.last().url = QStringLiteral("javascript:alert(1)");
        ImportSheetState sheet(s);
        sheet.setMode(inbox ? Mode::Inbox : Mode::Keep);
        sheet.setWithTabs(withTabs);
        const ImportSheetState::Counts counts = sheet.counts(store);
        QCOMPARE(QStringList({ImportSheetState::countLine(counts), sheet.keepLabel(), sheet.explanation(autoSort),
                              ImportSheetState::importLabel(counts)}),
                 expected);
        // hasTabs follows the source alone, so in "tabs left" it is true even though the tabs are
        // not taken.
        QCOMPARE(sheet.hasTabs(), tabs > 0);
        // inboxLabel is static and depends only on automatic sorting.
        QCOMPARE(ImportSheetState::inboxLabel(autoSort), autoSort ? "Let Brambin sort" : "In Inbox");
    }

    // The title and the tabs line name the source; a file is never named.
    void titles()
    {
        QCOMPARE(ImportSheetState(source("Chrome", 1, "")).title(), "Import from Chrome");
        BookmarkSource file = source("Imported", 1, "");
        // The file id changes the title even though the source's name is "Imported".
        file.id = BookmarkSource::kFileId;
        QCOMPARE(ImportSheetState(file).title(), "Import bookmarks file");
        // A source with no bookmarks and one tab; the count stays plural, as in the other lines.
        QCOMPARE(ImportSheetState(source("Arc", 0, "", 1)).tabsLine(), "1 unpinned tabs from your spaces");
    }

    // Import merges the items as they stand (tabs included when on) and reports it; a file is "your file",
    // and nothing skipped leaves the tail out.
    void run_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("withTabs");
        QTest::addColumn<QString>("notice");
        // 3 bookmarks, none saved: 3 added and no tail.
        QTest::newRow("browser") << false << 0 << false << "Imported 3 links from Arc";
        // 3 bookmarks plus 2 tabs, with b0 saved: 4 added and 1 skipped.
        QTest::newRow("browser with tabs") << false << 1 << true << "Imported 4 links from Arc · 1 duplicates skipped";
        // 2 saved of 3 bookmarks, with tabs off: 1 added and 2 skipped, and the source is named
        // "your file".
        QTest::newRow("file") << true << 2 << false << "Imported 1 links from your file · 2 duplicates skipped";
    }
    void run()
    {
        QFETCH(bool, file);
        QFETCH(int, saved);
        QFETCH(bool, withTabs);
        QFETCH(QString, notice);
        StoreHarness h;
        LinkStore& store = storeHolding(h, saved);
        // The bookmarks are in Work while the stored links are in Dev, yet the b addresses still
        // count as duplicates.
        BookmarkSource s = source("Arc", 3, "Work", 2);
        if (file)
            s.id = BookmarkSource::kFileId;
        ImportSheetState sheet(s);
        sheet.setWithTabs(withTabs);
        RecordingNotice shown;
        const ImportMerge::Result result = sheet.run(store, shown);
        QVERIFY(result.written);
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().icon, "download-simple-duotone");
        QCOMPARE(shown.shown.first().text, notice);
        QVERIFY(!shown.shown.first().undo);
        // The store grows by exactly the added count on top of the links it held.
        QCOMPARE(store.links().size(), saved + result.added);
    }

    // An import the library could not write is not reported as done: only the store's error notice shows.
    void unwrittenImport()
    {
        StoreHarness h;
        NoFileOverride asUser; // root writes into read-only folders
        LinkStore& store = h.open();
        // Write access is taken away only after open(), so the store opens and then the import's
        // write fails.
        QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        RecordingNotice shown;
        const ImportMerge::Result result = ImportSheetState(source("Chrome", 2, "")).run(store, shown);
        // Write access comes back before the checks, since a failing QVERIFY returns early and
        // would leave the folder unwritable.
        QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.written);
        QVERIFY(shown.shown.isEmpty());
        // The failure shows through the harness's own notice, not through the RecordingNotice that
        // was passed to run.
        QCOMPARE(h.notice.shown.last().text, LinkStore::kUnsavedNotice);
    }
};

QTEST_GUILESS_MAIN(TestImportSheetState)
#include "TestImportSheetState.moc"
