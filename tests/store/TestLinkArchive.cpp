#include "navigation/LibraryNav.h"
#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QTest>

namespace {

using Ids = LinkArchive::Ids;

const SavedLink& stored(LinkStore& store, const SavedLink& link)
{
    return *store.find(link.id);
}

} // namespace

class TestLinkArchive : public QObject
{
    Q_OBJECT
private slots:
    // Archiving one link and pressing Undo leaves it active in its folder, every field but updatedAt as before.
    void archiveOneAndUndo()
    {
        StoreHarness h;
        SavedLink a = StoreHarness::link("a", "Dev");
        a.note = "keep";
        h.writeLinks({a});
        LinkStore& store = h.open();
        store.linkArchive().archive(a);
        QCOMPARE(stored(store, a).archivedAt, h.clock.now());
        QCOMPARE(h.notice.shown.last().icon, QStringLiteral("archive-duotone"));
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Moved to Archive"));
        h.clock.advance(std::chrono::seconds(5));
        h.notice.shown.last().undo();
        SavedLink back = stored(store, a);
        QVERIFY(!back.archivedAt);
        QCOMPARE(back.updatedAt, h.clock.now());
        back.updatedAt = a.updatedAt;
        QCOMPARE(back, a);
    }

    // A set's notice counts the ids as passed; Undo brings back every link of the set, even one archived before.
    void archiveSet()
    {
        StoreHarness h;
        SavedLink a = StoreHarness::link("a", "Dev"), b = StoreHarness::link("b", "Dev");
        SavedLink c = StoreHarness::link("c", "Dev"), other = StoreHarness::link("o", "Dev");
        c.archivedAt = h.clock.now().addDays(-2);
        h.writeLinks({a, b, c, other});
        LinkStore& store = h.open();
        store.linkArchive().archive(Ids{a.id, b.id, c.id});
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Moved 3 links to Archive"));
        QCOMPARE(stored(store, c).archivedAt, h.clock.now()); // stamped again
        QVERIFY(!stored(store, other).archivedAt);
        h.notice.shown.last().undo();
        for (const SavedLink& l : store.links())
            QVERIFY(!l.archivedAt);
        store.linkArchive().archive(Ids{a.id});
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Moved 1 link to Archive"));
    }

    // Restoring goes back to the folder the stored link left, or to Inbox (filed again) when it is gone.
    void restore_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("customFolderKept");
        QTest::addColumn<QString>("expectedFolder");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<bool>("filed");
        QTest::newRow("custom folder deleted") << "Recipes" << false << "Inbox"
                                               << "Restored to Inbox" << true;
        QTest::newRow("custom folder kept") << "Recipes" << true << "Recipes"
                                            << "Restored to Recipes" << false;
        QTest::newRow("unused built-in") << "Video" << false << "Video"
                                         << "Restored to Video" << false;
        QTest::newRow("inbox") << "Inbox" << false << "Inbox"
                               << "Restored to Inbox" << false;
    }
    void restore()
    {
        QFETCH(QString, folder);
        QFETCH(bool, customFolderKept);
        QFETCH(QString, expectedFolder);
        QFETCH(QString, expectedText);
        QFETCH(bool, filed);
        StoreHarness h;
        SavedLink a = StoreHarness::link("a", folder);
        a.archivedAt = h.clock.now();
        h.writeLinks({a});
        if (customFolderKept)
            h.defaults.setValue("customFolders", QVariantList{folder});
        LinkStore& store = h.open();
        h.filing.runs.clear();
        SavedLink stale = a;
        stale.folder = "Somewhere else"; // a view's old copy must not decide where the link goes
        store.linkArchive().restore(stale);
        QCOMPARE(stored(store, a).folder, expectedFolder);
        QVERIFY(!stored(store, a).archivedAt);
        QCOMPARE(h.notice.shown.last().text, expectedText);
        QCOMPARE(h.notice.shown.last().icon, QStringLiteral("arrow-counter-clockwise-duotone"));
        QVERIFY(!h.notice.shown.last().undo);
        QCOMPARE(h.filing.runs.size(), filed ? 1 : 0);
        if (filed)
            QVERIFY(h.filing.runs.first().allowNew);
    }

    // Quiet restores say nothing; a set restore says once how many ids it was given.
    void restoreSetAndQuietly()
    {
        StoreHarness h;
        SavedLink a = StoreHarness::link("a", "Dev"), b = StoreHarness::link("b", "Dev");
        a.archivedAt = b.archivedAt = h.clock.now();
        h.writeLinks({a, b});
        LinkStore& store = h.open();
        store.linkArchive().restore(a, true);
        QVERIFY(h.notice.shown.isEmpty());
        QVERIFY(!stored(store, a).archivedAt);
        store.linkArchive().restore(Ids{a.id, b.id});
        QCOMPARE(h.notice.shown.size(), 1);
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Restored 2 links"));
    }

    // Deleting counts the ids as passed, removes only stored links, and leaves deletion records behind.
    void deletions()
    {
        StoreHarness h;
        SavedLink a = StoreHarness::link("a", "Dev"), b = StoreHarness::link("b", "Dev");
        SavedLink c = StoreHarness::link("c", "Dev");
        c.archivedAt = h.clock.now();
        h.writeLinks({a, b, c});
        LinkStore& store = h.open();
        store.linkArchive().deleteForever(Ids{a.id, QUuid::createUuid()});
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Deleted 2 links forever"));
        QCOMPARE(StoreHarness::ids(store.links()), QList<QUuid>({b.id, c.id}));
        QVERIFY(store.tombstones().contains(SavedLink::idText(a.id)));
        store.linkArchive().emptyArchive();
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Archive emptied · 1 link deleted"));
        store.linkArchive().emptyArchive();
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Archive emptied · 0 links deleted"));
        store.linkArchive().deleteForever(b);
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Deleted forever"));
        QCOMPARE(h.notice.shown.last().icon, QStringLiteral("trash-duotone"));
        QVERIFY(store.links().isEmpty());
    }

    // Deleting follows through to the folder names, counted since the library opened, and to the disk: a
    // folder whose last link goes leaves the names, one with a link left keeps its place.
    void deletionLeavesFolderNamesRight_data()
    {
        QTest::addColumn<bool>("bySet");
        QTest::newRow("one link") << false;
        QTest::newRow("a set of ids") << true;
    }
    void deletionLeavesFolderNamesRight()
    {
        QFETCH(bool, bySet);
        StoreHarness h;
        const SavedLink lone = StoreHarness::link("lone", "Recipes");
        const SavedLink a = StoreHarness::link("a", "Dev"), b = StoreHarness::link("b", "Dev");
        h.writeLinks({a, lone, b});
        LinkStore& store = h.open();
        const auto remove = [&](const SavedLink& link) {
            if (bySet)
                store.linkArchive().deleteForever(Ids{link.id});
            else
                store.linkArchive().deleteForever(link);
        };
        remove(lone);
        QVERIFY(!store.folderNames().contains(QStringLiteral("Recipes")));
        QVERIFY(store.folderNames().contains(QStringLiteral("Dev")));
        remove(a);
        QVERIFY(store.folderNames().contains(QStringLiteral("Dev")));
        QCOMPARE(StoreHarness::ids(store.links()), QList<QUuid>({b.id}));
        h.close();
        QCOMPARE(StoreHarness::ids(h.open().links()), QList<QUuid>({b.id}));
    }

    // The purge keeps a link archived exactly archiveDays ago, removes one a second older, and writes only then.
    void purgeBoundary()
    {
        StoreHarness h;
        SavedLink kept = StoreHarness::link("kept", "Dev"), gone = StoreHarness::link("gone", "Dev");
        const QDateTime cutoff = h.clock.now().addDays(-60);
        kept.archivedAt = cutoff;
        gone.archivedAt = cutoff.addSecs(-1);
        h.writeLinks({kept, gone});
        h.defaults.setValue("archiveDays", 0); // below one day reads as the standard 60
        LinkStore& store = h.open();
        QCOMPARE(StoreHarness::ids(store.links()), QList<QUuid>({kept.id}));
        QCOMPARE(h.sync.calls.size(), 1);
        store.purgeOldArchive();
        QCOMPARE(h.sync.calls.size(), 1); // nothing went: nothing written
    }

    // However large the keeping time, the cutoff never wraps round into the future: a link archived a
    // year ago is kept, and only a keeping time shorter than its age purges it.
    void purgeWithLargestKeepingTimes_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("kept");
        QTest::newRow("shorter than its age") << qint64(364) << false;
        QTest::newRow("just longer than its age") << qint64(366) << true;
        QTest::newRow("just under 10,000 years") << qint64(3'652'424) << true;
        QTest::newRow("10,000 years") << qint64(3'652'425) << true;
        QTest::newRow("seconds overflow 64 bits") << qint64(213'503'982'334'601) << true;
        // The defaults file keeps integers up to 2^53 exactly.
        QTest::newRow("largest stored integer") << qint64(9'007'199'254'740'991) << true;
    }
    void purgeWithLargestKeepingTimes()
    {
        QFETCH(qint64, days);
        QFETCH(bool, kept);
        StoreHarness h;
        SavedLink old = StoreHarness::link("old", "Dev");
        old.archivedAt = h.clock.now().addDays(-365);
        h.writeLinks({old});
        h.defaults.setValue("archiveDays", days);
        LinkStore& store = h.open();
        QCOMPARE(store.links().size(), kept ? 1 : 0);
        QVERIFY(store.tombstones().isEmpty() == kept);
    }

    // A fresh start clears links, folder settings, colours and the napping marker, and shows the Inbox.
    void clearAll()
    {
        StoreHarness h;
        LibraryNav nav;
        h.writeLinks({StoreHarness::link("a", "Dev")});
        h.defaults.setValue("customFolders", QVariantList{"Recipes"});
        h.defaults.setValue("folderColors", QVariantMap{{"Dev", "rose"}});
        h.defaults.setValue("nappingBannerDismissed", 3);
        h.defaults.setValue("archiveDays", 30);
        h.store = std::make_unique<LinkStore>(h.services());
        LinkStore& store = *h.store;
        h.follow(store);
        store.start();
        nav.follow(store);
        const int touches = h.settingsClock.touches;
        store.linkArchive().clearAll();
        QVERIFY(store.links().isEmpty());
        QCOMPARE(store.tombstones().size(), 1);
        QVERIFY(store.folderSettings().customFolders().isEmpty());
        QVERIFY(store.folderColors().all().isEmpty());
        QVERIFY(h.settingsClock.touches >= touches + 8); // seven settings and the colours, each marked
        QVERIFY(!h.defaults.contains("nappingBannerDismissed"));
        QCOMPARE(h.defaults.value("archiveDays").toLongLong(), qint64(30));
        QCOMPARE(nav.section(), LibrarySection::fixed(LibrarySection::Kind::Inbox));
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Fresh start: your links and folders are cleared"));
        QVERIFY(!h.notice.shown.last().undo);
    }

    // Undo after the store is gone does nothing and does not crash.
    void undoOutlivingStore()
    {
        StoreHarness h;
        SavedLink a = StoreHarness::link("a", "Dev");
        h.writeLinks({a});
        h.open().linkArchive().archive(a);
        h.close();
        h.notice.shown.last().undo();
    }
};

QTEST_GUILESS_MAIN(TestLinkArchive)
#include "TestLinkArchive.moc"
