#include "../links/LinksFixture.h"
#include "links/BulkActions.h"
#include "store/LinkArchive.h"

#include <QTest>

class TestBulkActions : public QObject
{
    Q_OBJECT
private slots:
    // The bar acts on the picked links the pane shows, in its order; picks it does not show take no part.
    void barLinks()
    {
        LinksFixture f;
        f.open({f.link("A"), f.link("B"), f.link("C")});
        const QList<SavedLink> shown = f.listOf(QStringLiteral("CA"));
        const QList<SavedLink> bar = BulkActions::barLinks(shown, {f.id('A'), f.id('B'), f.id('C')});
        QCOMPARE(bar, f.listOf(QStringLiteral("CA")));
        QCOMPARE(BulkActions::ids(bar), (QSet<QUuid>{f.id('A'), f.id('C')}));
    }

    // Which actions empty the pick once done, and which leave it for another action.
    void clearsPick_data()
    {
        using A = BulkActions::Action;
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("clears");
        QTest::newRow("clear") << int(A::Clear) << true;
        QTest::newRow("move") << int(A::Move) << true;
        QTest::newRow("new folder") << int(A::NewFolder) << true;
        QTest::newRow("resort") << int(A::Resort) << true;
        QTest::newRow("archive") << int(A::Archive) << true;
        QTest::newRow("restore") << int(A::Restore) << true;
        QTest::newRow("open") << int(A::Open) << false;
        QTest::newRow("copy") << int(A::Copy) << false;
        QTest::newRow("read") << int(A::SetRead) << false;
        QTest::newRow("delete asks") << int(A::DeleteForever) << false;
    }
    void clearsPick()
    {
        QFETCH(int, action);
        QTEST(BulkActions::clearsPick(BulkActions::Action(action)), "clears");
    }

    // Move to leaves out only a folder every bar link is in; read state and texts follow the counts.
    void menuAndTexts()
    {
        const QStringList folders{"Dev", "News", "Tools"};
        SavedLink a = SavedLink::make("https://a/", "A", "Dev", QDateTime::currentDateTimeUtc());
        SavedLink b = a;
        b.id = QUuid::createUuid();
        QCOMPARE(BulkActions::moveTargets(folders, {a, b}), (QStringList{"News", "Tools"}));
        b.folder = QStringLiteral("News");
        QCOMPARE(BulkActions::moveTargets(folders, {a, b}), folders);
        QCOMPARE(BulkActions::moveTargets(folders, {}), QStringList());

        QVERIFY(!BulkActions::allRead({a, b}));
        a.openedAt = b.openedAt = a.savedAt;
        QVERIFY(BulkActions::allRead({a, b}));
        QVERIFY(BulkActions::allRead({}));

        QVERIFY(!BulkActions::asksBeforeOpening(10));
        QVERIFY(BulkActions::asksBeforeOpening(11));
        QCOMPARE(BulkActions::openTitle(11), "Open 11 links?");
        QCOMPARE(BulkActions::openAction(11), "Open 11 Tabs");
        QCOMPARE(BulkActions::deleteTitle(1), "Delete this link forever?");
        QCOMPARE(BulkActions::deleteAction(1), "Delete Forever");
        QCOMPARE(BulkActions::deleteTitle(3), "Delete 3 links forever?");
        QCOMPARE(BulkActions::deleteAction(3), "Delete 3 Links Forever");
        QCOMPARE(BulkActions::emptyAction(1), "Delete 1 Link Forever");
        QCOMPARE(BulkActions::emptyAction(7), "Delete 7 Links Forever");
        QCOMPARE(BulkActions::countText(2), "2 selected");
    }

    // Copying puts the addresses one a line, without a trailing line feed, and says "links" for one too.
    void copy()
    {
        LinksFixture f;
        f.open({f.link("A"), f.link("B")});
        BulkActions actions(f.store(), f.pasteboard, f.notice);
        actions.copy(f.listOf(QStringLiteral("BA")));
        QCOMPARE(f.pasteboard.texts, QStringList{"https://b.example/\nhttps://a.example/"});
        actions.copy(f.listOf(QStringLiteral("A")));
        QCOMPARE(f.pasteboard.texts.last(), "https://a.example/");
        QCOMPARE(f.notice.shown.last().text, "Copied 1 links");
        QCOMPARE(f.notice.shown.last().icon, "copy-duotone");
    }

    // Opening walks the links in the order given.
    void open()
    {
        LinksFixture f;
        f.open({f.link("A"), f.link("B"), f.link("C")});
        BulkActions actions(f.store(), f.pasteboard, f.notice);
        actions.open(f.listOf(QStringLiteral("CA")));
        QCOMPARE(f.workspace.opened.size(), 2);
        QCOMPARE(f.workspace.opened[0].url.toString(), "https://c.example/");
        QCOMPARE(f.workspace.opened[1].url.toString(), "https://a.example/");
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.openedAt.has_value(); }), "AC");
    }

    // A confirmed delete takes only links still archived: one restored while the question was open stays.
    void deleteRechecks()
    {
        LinksFixture f;
        SavedLink a = f.link("A"), b = f.link("B"), c = f.link("C");
        a.archivedAt = b.archivedAt = c.archivedAt = f.h.clock.now();
        f.open({a, b, c, f.link("D")});
        BulkActions actions(f.store(), f.pasteboard, f.notice);
        const QUuid idA = f.id('A'), idB = f.id('B');
        const QSet<QUuid> asked{idA, idB, f.id('D')};
        f.store().linkArchive().restore(f.byTitle("B"));
        const QSet<QUuid> deleted = actions.deleteForever(asked);
        QCOMPARE(deleted, QSet<QUuid>{idA});
        QCOMPARE(f.titlesWhere([](const SavedLink&) { return true; }), "BCD");
        QCOMPARE(f.h.notice.shown.last().text, "Deleted 1 link forever");

        // Nothing left archived of the ask: nothing deleted, no notice.
        const qsizetype notices = f.h.notice.shown.size();
        QVERIFY(actions.deleteForever({idB}).isEmpty());
        QCOMPARE(f.h.notice.shown.size(), notices);

        // Emptying takes every archived link, whatever a search shows.
        actions.emptyArchive();
        QCOMPARE(f.titlesWhere([](const SavedLink&) { return true; }), "BD");
    }
};

QTEST_GUILESS_MAIN(TestBulkActions)
#include "TestBulkActions.moc"
