#include "navigation/LibraryNav.h"
#include "support/StoreHarness.h"

#include <QSignalSpy>
#include <QTest>

class TestLibraryNav : public QObject
{
    Q_OBJECT
private slots:
    // A fresh state shows all links with the viewer closed; writing what is already there tells nobody,
    // another section (also another folder's) or another link does.
    void notifiesOnlyRealChanges()
    {
        LibraryNav nav;
        QCOMPARE(nav.section(), LibrarySection::fixed(LibrarySection::Kind::All));
        QVERIFY(!nav.viewing());
        QVERIFY(!nav.newFolderFor());
        QSignalSpy sections(&nav, &LibraryNav::sectionChanged);
        QSignalSpy viewing(&nav, &LibraryNav::viewingChanged);
        QSignalSpy newFolder(&nav, &LibraryNav::newFolderForChanged);

        nav.setSection(LibrarySection::fixed(LibrarySection::Kind::All));
        nav.setViewing(std::nullopt);
        QCOMPARE(sections.count(), 0);
        QCOMPARE(viewing.count(), 0);

        nav.setSection(LibrarySection::folder(QStringLiteral("Reading")));
        nav.setSection(LibrarySection::folder(QStringLiteral("Reading")));
        QCOMPARE(sections.count(), 1);
        nav.setSection(LibrarySection::folder(QStringLiteral("Recipes")));
        QCOMPARE(sections.count(), 2);
        nav.setSection(LibrarySection::browser(QStringLiteral("Recipes")));
        QCOMPARE(sections.count(), 3);

        const QUuid link = QUuid::createUuid();
        nav.setViewing(link);
        nav.setViewing(link);
        QCOMPARE(viewing.count(), 1);
        nav.setViewing(std::nullopt);
        QCOMPARE(viewing.count(), 2);

        nav.setNewFolderFor(link);
        nav.setNewFolderFor(link);
        QCOMPARE(newFolder.count(), 1);
        QCOMPARE(nav.newFolderFor(), link);
        nav.setNewFolderFor(std::nullopt);
        QCOMPARE(newFolder.count(), 2);
        QCOMPARE(viewing.count(), 2);
    }

    // Following the store, the viewer shows the link the store is asked to view, and a fresh start shows the
    // Inbox.
    void followsTheStore()
    {
        StoreHarness h;
        const SavedLink link = StoreHarness::link(QStringLiteral("a"), QStringLiteral("Dev"));
        h.writeLinks({link});
        LibraryNav nav;
        nav.follow(h.open());
        h.store->view(link);
        QCOMPARE(nav.viewing(), link.id);
        h.store->linkArchive().clearAll();
        QCOMPARE(nav.section(), LibrarySection::fixed(LibrarySection::Kind::Inbox));
    }
};

QTEST_GUILESS_MAIN(TestLibraryNav)
#include "TestLibraryNav.moc"
