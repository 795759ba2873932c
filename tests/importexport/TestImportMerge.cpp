#include "importexport/ImportMerge.h"
#include "store/FolderColors.h"
#include "store/FolderSettings.h"
#include "support/NoFileOverride.h"
#include "support/StoreHarness.h"

#include <QFile>
#include <QTest>

namespace {

ImportedBookmark bookmark(const QString& url, const QString& title = QStringLiteral("Title"),
                          std::optional<QString> folder = {})
{
    return {url, title, std::move(folder), {}};
}

QStringList urls(const QList<SavedLink>& links)
{
    QStringList out;
    for (const SavedLink& link : links)
        out << link.url;
    return out;
}

} // namespace

class TestImportMerge : public QObject
{
    Q_OBJECT
private slots:
    // Only web addresses the library does not hold yet are added, once each, after every existing link, in
    // Inbox with the source named, and handed to filing; everything else counts as skipped.
    void inboxImport()
    {
        StoreHarness h;
        SavedLink held = StoreHarness::link("held", "Dev");
        SavedLink archived = StoreHarness::link("archived", "Dev");
        archived.archivedAt = h.clock.now();
        h.writeLinks({held, archived});
        LinkStore& store = h.open();
        h.filing.runs.clear();
        const QDateTime added = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
        QList<ImportedBookmark> batch = {bookmark(held.url),
                                         bookmark(archived.url),
                                         bookmark("https://new.example/", ""),
                                         bookmark("https://new.example/"),
                                         bookmark("ftp://files.example/"),
                                         bookmark("javascript:void(0)"),
                                         bookmark("place:sort=8"),
                                         bookmark("HTTPS://CAPS.EXAMPLE/"),
                                         bookmark("httpfoo:anything"),
                                         bookmark("http://dated.example/", "Dated")};
        batch.last().added = added;

        // The count shown before an import is what the import adds.
        QCOMPARE(ImportMerge::newCount(store, batch, "Chrome", false), 3);
        const ImportMerge::Result result =
            ImportMerge::importBookmarks(store, batch, "Chrome", QStringLiteral("com.google.Chrome"), false);
        QCOMPARE(result.added, 3);
        QCOMPARE(result.skipped, 7);
        QCOMPARE(urls(store.links()), QStringList({held.url, archived.url, "https://new.example/", "httpfoo:anything",
                                                   "http://dated.example/"}));
        const SavedLink& first = store.links().at(2);
        QCOMPARE(first.title, QStringLiteral("https://new.example/"));
        QCOMPARE(first.folder, SavedLink::kInbox);
        QCOMPARE(first.savedAt, h.clock.now());
        QCOMPARE(first.source, std::optional<QString>("Chrome"));
        QCOMPARE(first.sourceID, std::optional<QString>("com.google.Chrome"));
        QCOMPARE(store.links().at(4).savedAt, added);
        h.scheduler.runDue();
        QCOMPARE(h.filing.runs.size(), 1);
        QCOMPARE(h.filing.runs.first().ids,
                 QList<QUuid>({store.links().at(2).id, store.links().at(3).id, store.links().at(4).id}));
        QVERIFY(h.filing.runs.first().allowNew);
    }

    // Nothing to add still writes the library; filing is left out when it is off or folders are kept, and a
    // file import names no source.
    void writesAndFilingRules()
    {
        StoreHarness h;
        h.defaults.setValue("autoSort", false);
        LinkStore& store = h.open();
        h.filing.runs.clear();
        QFile::remove(store.linksPath());
        QCOMPARE(ImportMerge::importBookmarks(store, {}, "Chrome", QStringLiteral("com.google.Chrome"), false).added,
                 0);
        QVERIFY(QFile::exists(store.linksPath()));

        ImportMerge::importBookmarks(store, {bookmark("https://a.example/")}, "Imported", QStringLiteral("file"),
                                     false);
        h.defaults.setValue("autoSort", true);
        ImportMerge::importBookmarks(store, {bookmark("https://b.example/", "B", "Work")}, "Imported",
                                     QStringLiteral("file"), true);
        h.scheduler.runDue();
        QVERIFY(h.filing.runs.isEmpty());
        QCOMPARE(store.links().size(), 2);
        for (const SavedLink& link : store.links()) {
            QVERIFY(!link.source);
            QVERIFY(!link.sourceID);
        }
    }

    // Kept folders: a clash with an existing folder takes the source's name, a re-import reuses what the
    // first made, loose bookmarks go to the source's folder, unusable names fall back to it uncreated, and
    // long names are cut to 40 characters before any comparison.
    void keptFolders()
    {
        StoreHarness h;
        h.defaults.setValue("customFolders", QVariantList{"Work", "safari"});
        LinkStore& store = h.open();
        const QString sixty = QString(60, u'L');
        const auto result = ImportMerge::importBookmarks(
            store,
            {bookmark("https://1.example/", "1", "work"), bookmark("https://2.example/", "2", "Recipes"),
             bookmark("https://3.example/", "3"), bookmark("https://4.example/", "4", " INBOX "),
             bookmark("https://5.example/", "5", "  \n"), bookmark("https://6.example/", "6", sixty),
             bookmark("https://7.example/", "7", "recipes")},
            "Chrome", QStringLiteral("com.google.Chrome"), true);
        QCOMPARE(result.added, 7);
        QStringList folders;
        for (const SavedLink& link : store.links())
            folders << link.folder;
        QCOMPARE(folders,
                 QStringList({"work (Chrome)", "Recipes", "Chrome", "Chrome", "Chrome", QString(40, u'L'), "Recipes"}));
        QCOMPARE(store.folderSettings().customFolders(),
                 QStringList({"Work", "safari", "work (Chrome)", "Recipes", "Chrome", QString(40, u'L')}));
        QCOMPARE(store.folderSettings().importedFolders().value("Chrome"),
                 QStringList({"work (Chrome)", "Recipes", "Chrome", QString(40, u'L')}));

        ImportMerge::importBookmarks(store, {bookmark("https://8.example/", "8", "work")}, "Chrome",
                                     QStringLiteral("com.google.Chrome"), true);
        QCOMPARE(store.links().last().folder, QStringLiteral("work (Chrome)"));
        QCOMPARE(store.folderSettings().customFolders().size(), 6);

        ImportMerge::importBookmarks(
            store, {bookmark("https://9.example/", "9"), bookmark("https://10.example/", "10", "Inbox")}, "Safari",
            QStringLiteral("com.apple.Safari"), true);
        QCOMPARE(store.links().at(store.links().size() - 2).folder, QStringLiteral("safari"));
        QCOMPARE(store.links().last().folder, QStringLiteral("Safari"));
        QCOMPARE(store.folderSettings().customFolders().size(), 6);
    }

    // A row over a size limit is skipped and counted like any other row the import cannot take, and makes no
    // folder; rows at the limits go in.
    void oversizedRows()
    {
        StoreHarness h;
        LinkStore& store = h.open();
        const QString longPath = "https://long.example/" + QString(8 * 1024, u'a');
        const QString midPath = "https://mid.example/" + QString(3 * 1024, u'a');
        // Forty characters, each a letter under five accents: within the cut to 40, far over 200 code points.
        QString heavy;
        for (int i = 0; i < 40; ++i)
            heavy += QStringLiteral("a\u0301\u0302\u0303\u0304\u0305");
        const QList<ImportedBookmark> batch = {
            bookmark(longPath),       bookmark("https://title.example/", QString(2049, u't')),
            bookmark(midPath, ""),    bookmark("https://folder.example/", "f", heavy),
            bookmark(midPath, "Mid"), bookmark("https://at.example/", QString(2048, u't'), QString(40, u'F'))};
        QCOMPARE(ImportMerge::newCount(store, batch, "Chrome", true), 2);
        const auto result =
            ImportMerge::importBookmarks(store, batch, "Chrome", QStringLiteral("com.google.Chrome"), true);
        QCOMPARE(result.added, 2);
        QCOMPARE(result.skipped, 4);
        QCOMPARE(urls(store.links()), QStringList({midPath, "https://at.example/"}));
        QCOMPARE(store.folderSettings().customFolders(), QStringList({"Chrome", QString(40, u'F')}));
    }

    // An import whose write fails says so: the links stay in memory, marked unsaved, and are written later.
    void failedWrite()
    {
        StoreHarness h;
        NoFileOverride asUser; // root writes into read-only folders
        LinkStore& store = h.open();
        QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const ImportMerge::Result result = ImportMerge::importBookmarks(
            store, {bookmark("https://a.example/")}, "Chrome", QStringLiteral("com.google.Chrome"), false);
        QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.written);
        QCOMPARE(result.added, 1);
        QVERIFY(store.unsaved());
        QVERIFY(ImportMerge::importBookmarks(store, {}, "Chrome", QStringLiteral("com.google.Chrome"), false).written);
    }

    // A new folder takes the first colour no other folder shows, or its standard colour when all are taken.
    void newFolderColours()
    {
        StoreHarness h;
        h.defaults.setValue("customFolders", QVariantList{"A", "B", "C"});
        h.defaults.setValue("folderColors", QVariantMap{{"A", "blue"}, {"B", "lavender"}, {"C", "rose"}});
        LinkStore& store = h.open();
        ImportMerge::importBookmarks(store, {bookmark("https://d.example/", "D", "D")}, "Chrome", std::nullopt, true);
        QCOMPARE(store.folderColors().all().value("D"), QStringLiteral("mint"));

        store.folderColors().set(FolderColor::Peach, "A");
        store.folderColors().set(FolderColor::Butter, "B");
        store.folderColors().set(FolderColor::Slate, "C");
        ImportMerge::importBookmarks(
            store,
            {bookmark("https://e.example/", "E", "E"), bookmark("https://f.example/", "F", "F"),
             bookmark("https://g.example/", "G", "G"), bookmark("https://h.example/", "H", "H")},
            "Chrome", std::nullopt, true);
        QCOMPARE(store.folderColors().all().value("E"), QStringLiteral("blue"));
        QCOMPARE(store.folderColors().all().value("F"), QStringLiteral("lavender"));
        QCOMPARE(store.folderColors().all().value("G"), QStringLiteral("rose"));
        QCOMPARE(store.folderColors().all().value("H"), FolderColors::name(FolderColors::standard("H")));
    }
};

QTEST_GUILESS_MAIN(TestImportMerge)
#include "TestImportMerge.moc"
