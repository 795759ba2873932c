/*
 * Tests the link edits a LinkStore exposes through edits(), linkArchive(), pins(), view() and
 * summarise(). Most tests first write seeded links and defaults, then open the store through
 * openWithWorkspace, drive one edit and check the resulting links, learned site moves, shown
 * notices and the fake workspace's recorded opens. Undo is exercised by calling the callback held
 * on the last shown notice. Each data-driven slot is fed rows by its _data slot, and every test
 * body builds its own Harness, so no state carries over between rows.
 */
#include "store/LinkStore.h"
#include "support/FakeWorkspace.h"
#include "support/StoreHarness.h"

#include <QTest>
#include <functional>
#include <map>

namespace {

using Ids = LinkEdits::Ids;

// Adds a fake workspace to the shared store harness, so that open requests are recorded instead of
// launching anything.
struct Harness : StoreHarness
{
    // Keeps the installed app ids the tests set and the list of open requests the store makes.
    FakeWorkspace workspace;

    // Builds the store from the harness services, which replaces any store the harness already
    // held. The harness follows it before start(), and the workspace follows it only after
    // start().
    LinkStore& openWithWorkspace()
    {
        store = std::make_unique<LinkStore>(services());
        follow(*store);
        store->start();
        workspace.follow(*store);
        return *store;
    }
};

} // namespace

class TestLinkEdits : public QObject
{
    Q_OBJECT
private slots:
    // A link opens in its source browser when that is wanted and installed, else with the default handler.
    void openChoosesTheBrowser_data()
    {
        QTest::addColumn<bool>("openInSource");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("hasSource");
        QTest::addColumn<QString>("expectedApp");
        // Only this row meets all three conditions and expects the source's app id; each other row
        // turns one condition off and expects an empty app id, the default handler.
        QTest::newRow("source installed") << true << true << true << "org.mozilla.firefox";
        QTest::newRow("source removed") << true << false << true << "";
        QTest::newRow("setting off") << false << true << true << "";
        QTest::newRow("added by hand") << true << true << false << "";
    }
    void openChoosesTheBrowser()
    {
        QFETCH(bool, openInSource);
        QFETCH(bool, installed);
        QFETCH(bool, hasSource);
        QFETCH(QString, expectedApp);
        Harness h;
        SavedLink a = StoreHarness::link("a", "Dev");
        // Starts the link as read a day ago, so the final check shows that opening restamps
        // openedAt to the current clock time.
        a.openedAt = h.clock.now().addDays(-1);
        if (hasSource)
            a.sourceID = "org.mozilla.firefox";
        h.writeLinks({a});
        h.defaults.setValue("openInSource", openInSource);
        if (installed)
            h.workspace.installed.insert("org.mozilla.firefox");
        LinkStore& store = h.openWithWorkspace();
        store.edits().open(a);
        QCOMPARE(h.workspace.opened.size(), 1);
        QCOMPARE(h.workspace.opened.first().url, QUrl(a.url));
        QCOMPARE(h.workspace.opened.first().appId, expectedApp);
        QCOMPARE(store.find(a.id)->openedAt, h.clock.now());
    }

    // Only absolute web addresses are opened; anything else opens nothing and keeps the read state.
    void openRefusesOtherAddresses_data()
    {
        QTest::addColumn<QString>("url");
        // Each address lacks an http or https scheme, a host, or both, and must be refused.
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("relative") << "/just/a/path";
        QTest::newRow("no host") << "https://";
        QTest::newRow("custom scheme") << "x-apple.systempreferences:com.apple";
    }
    void openRefusesOtherAddresses()
    {
        QFETCH(QString, url);
        Harness h;
        SavedLink a = StoreHarness::link("a", "Dev");
        a.url = url;
        h.writeLinks({a});
        LinkStore& store = h.openWithWorkspace();
        store.edits().open(a);
        QVERIFY(h.workspace.opened.isEmpty());
        // The link was seeded unread, so a refused open must leave openedAt absent.
        QVERIFY(!store.find(a.id)->openedAt);
    }

    // Marking read stamps unread links with Undo, and leaves read ones alone without a notice.
    void readState()
    {
        Harness h;
        SavedLink unread = StoreHarness::link("u", "Dev"), read = StoreHarness::link("r", "Dev");
        const QDateTime earlier = h.clock.now().addDays(-2);
        read.openedAt = earlier;
        h.writeLinks({unread, read});
        LinkStore& store = h.openWithWorkspace();
        // Marking a link that is already read shows no notice at all, so there is no Undo for it.
        store.edits().markRead(read);
        QVERIFY(h.notice.shown.isEmpty());
        store.edits().markRead(unread);
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Marked as read"));
        QCOMPARE(h.notice.shown.last().icon, QStringLiteral("check-circle-duotone"));
        // Undo returns the link to unread, with openedAt absent again.
        h.notice.shown.last().undo();
        QVERIFY(!store.find(unread.id)->openedAt);

        // Setting a set read keeps the existing stamp of a link that is already read and stamps
        // only the unread one.
        store.edits().setRead(Ids{unread.id, read.id}, true);
        QCOMPARE(store.find(unread.id)->openedAt, h.clock.now());
        QCOMPARE(store.find(read.id)->openedAt, earlier);
        // Setting unread clears openedAt on every link in the set, whatever its earlier stamp was.
        store.edits().setRead(Ids{unread.id, read.id}, false);
        QVERIFY(!store.find(unread.id)->openedAt);
        QVERIFY(!store.find(read.id)->openedAt);
    }

    // An empty note removes the note; spaces are a note.
    void notes()
    {
        Harness h;
        SavedLink a = StoreHarness::link("a", "Dev");
        h.writeLinks({a});
        LinkStore& store = h.openWithWorkspace();
        store.edits().setNote(a, "   ");
        QCOMPARE(store.find(a.id)->note, QStringLiteral("   "));
        store.edits().setNote(a, "");
        // An empty note leaves the note absent rather than holding an empty string.
        QVERIFY(!store.find(a.id)->note);
    }

    // A single move learns the site (last three, most recent last); Inbox learns nothing; Undo keeps the lesson.
    void moveLearnsTheSite()
    {
        Harness h;
        SavedLink a = StoreHarness::link("a", "Dev");
        // The host has a www label inside it and mixed case; the lesson is filed under
        // docs.Example.com, so that label is dropped and the case is kept.
        a.url = "https://docs.www.Example.com/page";
        h.writeLinks({a});
        h.defaults.setValue("siteMoves", QVariantMap{{"docs.Example.com", QVariantList{"Dev", "Design", "News"}}});
        LinkStore& store = h.openWithWorkspace();
        // Design is already in the list Dev, Design, News, so it moves to the end: Dev, News,
        // Design.
        store.edits().move(a, "Design");
        QCOMPARE(store.folderSettings().siteMoves().value("docs.Example.com"), QStringList({"Dev", "News", "Design"}));
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Moved to Design"));
        QCOMPARE(h.notice.shown.last().icon, QStringLiteral("arrow-bend-up-right-duotone"));
        // Reading is new, so the oldest entry Dev is dropped: News, Design, Reading.
        store.edits().move(*store.find(a.id), "Reading");
        QCOMPARE(store.folderSettings().siteMoves().value("docs.Example.com"),
                 QStringList({"News", "Design", "Reading"}));
        // Undo moves the link back to Design, but the lesson keeps Reading last.
        h.notice.shown.last().undo();
        QCOMPARE(store.find(a.id)->folder, QStringLiteral("Design"));
        QCOMPARE(store.folderSettings().siteMoves().value("docs.Example.com").last(), QStringLiteral("Reading"));
        // Moving to the Inbox leaves the learned list unchanged.
        store.edits().move(*store.find(a.id), SavedLink::kInbox);
        QCOMPARE(store.find(a.id)->folder, SavedLink::kInbox);
        QCOMPARE(store.folderSettings().siteMoves().value("docs.Example.com").last(), QStringLiteral("Reading"));
    }

    // What a move learns reaches the defaults file, also when the application ends right after the move.
    void learnedSiteReachesTheFile()
    {
        Harness h;
        const QString path = h.dir.path() + QStringLiteral("/defaults.json");
        SavedLink a = StoreHarness::link("a", "Dev");
        a.url = "https://docs.example.com/page";
        h.writeLinks({a});
        {
            Defaults defaults(path);
            // Built directly from the harness parts, so no follower or workspace is attached.
            LinkStore store(LinkStore::Services{defaults, h.clock, h.scheduler, h.dir.path()});
            store.start();
            store.edits().move(a, "Design");
            store.edits().move(*store.find(a.id), "Reading");
        }
        // A fresh Defaults reads the file back; nothing was seeded, so the two moves give Design
        // then Reading.
        QCOMPARE(Defaults::stringList(Defaults(path).value("siteMoves").toMap().value("docs.example.com")),
                 std::optional(QStringList({"Design", "Reading"})));
    }

    // A set move counts the ids, learns nothing, and Undo puts each link back in its own folder.
    void moveSet()
    {
        Harness h;
        SavedLink a = StoreHarness::link("a", "Dev"), b = StoreHarness::link("b", "Design");
        h.writeLinks({a, b});
        LinkStore& store = h.openWithWorkspace();
        store.edits().move(Ids{a.id, b.id}, "News");
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Moved 2 links to News"));
        QCOMPARE(store.find(b.id)->folder, QStringLiteral("News"));
        QVERIFY(store.folderSettings().siteMoves().isEmpty());
        h.notice.shown.last().undo();
        QCOMPARE(store.find(a.id)->folder, QStringLiteral("Dev"));
        QCOMPARE(store.find(b.id)->folder, QStringLiteral("Design"));
    }

    // Right after start the list still shares its memory with what was read, and the first write frees
    // that: an operation handed links().at(i) must not read the link after its change (run under the
    // address sanitizer, a read of the freed link stops the test).
    void operationsTakeTheLinkFromTheList_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* name : {"open", "markRead", "setNote", "move", "archive", "restore", "deleteLink",
                                 "deleteForever", "togglePin", "view", "summarise"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void operationsTakeTheLinkFromTheList()
    {
        QFETCH(QString, operation);
        Harness h;
        SavedLink a = StoreHarness::link("a", "Dev");
        // The first link starts archived, which gives restore something to act on.
        a.archivedAt = h.clock.now().addDays(-1);
        const QList<SavedLink> seeded{a, StoreHarness::link("b", "Dev"), StoreHarness::link("c", "News")};
        h.writeLinks(seeded);
        // Turns summaries on for the filing service, so the summarise operation has work to do.
        h.filing.summaries = true;
        LinkStore& store = h.openWithWorkspace();
        // A reference into the store's own list rather than a copy, so each operation receives the
        // very element that its own write can free.
        const SavedLink& first = store.links().at(0);
        const std::map<QString, std::function<void()>> operations{
            {"open", [&] { store.edits().open(first); }},
            {"markRead", [&] { store.edits().markRead(first); }},
            {"setNote", [&] { store.edits().setNote(first, "note"); }},
            {"move", [&] { store.edits().move(first, store.links().at(2).folder); }},
            {"archive", [&] { store.linkArchive().archive(first); }},
            {"restore", [&] { store.linkArchive().restore(first); }},
            {"deleteLink", [&] { store.linkArchive().deleteLink(first); }},
            {"deleteForever", [&] { store.linkArchive().deleteForever(first); }},
            {"togglePin", [&] { store.pins().togglePin(first); }},
            {"view", [&] { store.view(first); }},
            {"summarise", [&] { store.summarise(first); }},
        };
        // Every row name has an entry in the map; an unknown name would make at() throw
        // std::out_of_range.
        operations.at(operation)();
        if (operation == "move")
            QCOMPARE(store.folderSettings().siteMoves().value("a.example"), QStringList({"News"}));
        if (operation == "togglePin")
            QCOMPARE(h.notice.shown.last().text.left(10), QStringLiteral("Pinned “a”"));
    }
};

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestLinkEdits)
#include "TestLinkEdits.moc"
