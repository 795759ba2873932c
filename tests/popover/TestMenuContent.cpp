#include "PopoverFixture.h"
#include "base/ReviewAsk.h"
#include "support/RandomEdits.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

using Answer = MenuContent::KeyAnswer;

namespace {

// Five active links, newest first in this order, and one archived: a title that says "Rust", a folder named
// in lower case, one in capitals, an Inbox link and a title with two spaces.
QList<SavedLink> library(const PopoverFixture& f)
{
    SavedLink archived = f.link("Archived rust", "https://old.example/rust", "Dev", 60);
    archived.archivedAt = f.h.clock.now();
    return {
        f.link("Two  spaces", "https://spaces.example/", "Dev", 5 * 3600),
        f.link("Rust book", "https://doc.rust-lang.org/book/", "Dev", 3600),
        f.link("apple pie", "https://recipes.example/pie", "apple", 2 * 3600),
        archived,
        f.link("Zebra facts", "https://zoo.example/zebra", "Zebra", 3 * 3600),
        f.link("Inbox thing", "https://inbox.example/x", "Inbox", 4 * 3600),
    };
}

QList<SavedLink> pinned(const PopoverFixture& f, int count)
{
    QList<SavedLink> out;
    for (int i = 0; i < count; ++i) {
        SavedLink l =
            f.link(QStringLiteral("p%1").arg(i + 1), QStringLiteral("https://p%1.example/").arg(i + 1), "Dev", 100 + i);
        l.pin = i;
        out << l;
    }
    return out;
}

} // namespace

class TestMenuContent : public QObject
{
    Q_OBJECT
private slots:
    // The list is the active links that pass the folder filter (exact) and the query (as typed, either case,
    // title or address), newest first.
    void filtering_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("everything, newest first")
            << ""
            << "" << QStringList{"Rust book", "apple pie", "Zebra facts", "Inbox thing", "Two  spaces"};
        QTest::newRow("capitals find lower case") << "RUST"
                                                  << "" << QStringList{"Rust book"};
        QTest::newRow("by address only") << "zoo.example"
                                         << "" << QStringList{"Zebra facts"};
        QTest::newRow("trailing space is kept") << "book "
                                                << "" << QStringList{};
        QTest::newRow("spaces match only spaces") << "  "
                                                  << "" << QStringList{"Two  spaces"};
        QTest::newRow("folder") << ""
                                << "Dev" << QStringList{"Rust book", "Two  spaces"};
        QTest::newRow("folder and query") << "spaces"
                                          << "Dev" << QStringList{"Two  spaces"};
        QTest::newRow("folder compared exactly") << ""
                                                 << "dev" << QStringList{};
    }
    void filtering()
    {
        QFETCH(QString, query);
        QFETCH(QString, folder);
        QFETCH(QStringList, titles);
        PopoverFixture f;
        MenuContent& content = f.open(library(f));
        if (!folder.isEmpty())
            content.chooseFolder(folder);
        content.setQuery(query);
        QCOMPARE(PopoverFixture::titles(content.items()), titles);
        QCOMPARE(content.empty(), titles.isEmpty() ? MenuContent::Empty::NoMatch : MenuContent::Empty::None);
        QCOMPARE(content.activeCount(), 5);
    }

    // Links saved at the same instant keep the library's order among the others.
    void sameInstantKeepsLibraryOrder()
    {
        PopoverFixture f;
        QList<SavedLink> links{
            f.link("b", "https://b.example/", "Dev", 60), f.link("a", "https://a.example/", "Dev", 60),
            f.link("new", "https://n.example/", "Dev", 10), f.link("c", "https://c.example/", "Dev", 60)};
        MenuContent& content = f.open(links);
        QCOMPARE(PopoverFixture::titles(content.items()), (QStringList{"new", "b", "a", "c"}));
    }

    // The highlight starts on the first row; a highlighted link that the search hides hands the highlight
    // to the first row and gets it back, without a key press, when it is listed again.
    void currentHandsBackAndReturns()
    {
        PopoverFixture f;
        MenuContent& content = f.open(library(f));
        QCOMPARE(content.current()->title, QStringLiteral("Rust book"));
        content.move(+1);
        content.move(+1);
        QCOMPARE(content.current()->title, QStringLiteral("Zebra facts"));
        content.setQuery(QStringLiteral("pie"));
        QCOMPARE(content.current()->title, QStringLiteral("apple pie"));
        QVERIFY(content.selection().has_value());
        content.setQuery(QString());
        QCOMPARE(content.current()->title, QStringLiteral("Zebra facts"));
        content.setQuery(QStringLiteral("nothing like it"));
        QVERIFY(!content.current());
        QCOMPARE(content.currentRow(), -1);
    }

    // Arrows stop at both ends and never wrap; the first Down goes to the second row; on an empty list they
    // are still consumed and move nothing.
    void arrows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("selected");
        QTest::newRow("untouched") << 3 << QList<int>{} << 0 << false;
        QTest::newRow("first down") << 3 << QList<int>{Qt::Key_Down} << 1 << true;
        QTest::newRow("down past the end") << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2 << true;
        QTest::newRow("up at the top selects the top") << 3 << QList<int>{Qt::Key_Up} << 0 << true;
        QTest::newRow("down and back") << 3 << QList<int>{Qt::Key_Down, Qt::Key_Up} << 0 << true;
        QTest::newRow("empty list") << 0 << QList<int>{Qt::Key_Down, Qt::Key_Up} << -1 << false;
    }
    void arrows()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, presses);
        QFETCH(int, row);
        QFETCH(bool, selected);
        PopoverFixture f;
        QList<SavedLink> links;
        for (int i = 0; i < rows; ++i)
            links << f.link(QStringLiteral("l%1").arg(i), QStringLiteral("https://l%1.example/").arg(i), "Dev", 10 + i);
        MenuContent& content = f.open(links);
        for (int key : presses)
            QCOMPARE(content.key(key, Qt::NoModifier), Answer::Handled);
        QCOMPARE(content.currentRow(), row);
        QCOMPARE(content.selection().has_value(), selected);
        if (selected)
            QCOMPARE(*content.selection(), content.current()->id);
    }

    // The key table: what each key does and whether it is left to the search field. Ctrl stands for Command.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("pins");
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("copied");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("ctrl+c copies the current link") << int(Qt::Key_C) << ctrl << 0 << false << true << ""
                                                        << "https://l0.example/";
        QTest::newRow("ctrl+c with no current link") << int(Qt::Key_C) << ctrl << 0 << true << false << ""
                                                     << "";
        QTest::newRow("c alone") << int(Qt::Key_C) << 0 << 0 << false << false << ""
                                 << "";
        QTest::newRow("ctrl+shift+c") << int(Qt::Key_C) << int(ctrl | Qt::ShiftModifier) << 0 << false << true << ""
                                      << "https://l0.example/";
        QTest::newRow("ctrl+1 opens the first pin")
            << int(Qt::Key_1) << ctrl << 2 << false << true << "https://p1.example/"
            << "";
        QTest::newRow("ctrl+2 of two pins") << int(Qt::Key_2) << ctrl << 2 << false << true << "https://p2.example/"
                                            << "";
        QTest::newRow("ctrl+3 of two pins") << int(Qt::Key_3) << ctrl << 2 << false << false << ""
                                            << "";
        QTest::newRow("ctrl+0") << int(Qt::Key_0) << ctrl << 2 << false << false << ""
                                << "";
        QTest::newRow("ctrl+8 of twelve") << int(Qt::Key_8) << ctrl << 12 << false << true << "https://p8.example/"
                                          << "";
        QTest::newRow("ctrl+9 of twelve") << int(Qt::Key_9) << ctrl << 12 << false << false << ""
                                          << "";
        QTest::newRow("digit alone") << int(Qt::Key_1) << 0 << 2 << false << false << ""
                                     << "";
        QTest::newRow("alt+down still moves") << int(Qt::Key_Down) << int(Qt::AltModifier) << 0 << false << true << ""
                                              << "";
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << 0 << false << false << ""
                                  << "";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, pins);
        QFETCH(bool, emptyList);
        QFETCH(bool, handled);
        QFETCH(QString, opened);
        QFETCH(QString, copied);
        PopoverFixture f;
        QList<SavedLink> links = pinned(f, pins);
        links.prepend(f.link("l0", "https://l0.example/", "Dev", 1));
        MenuContent& content = f.open(links);
        if (emptyList)
            content.setQuery(QStringLiteral("matches nothing"));
        const Answer answer = content.key(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(answer, handled ? Answer::Handled : Answer::Ignored);
        QStringList openedUrls;
        for (const auto& o : f.workspace.opened)
            openedUrls << o.url.toString();
        QCOMPARE(openedUrls, opened.isEmpty() ? QStringList{} : QStringList{opened});
        QCOMPARE(f.host.calls.contains(QStringLiteral("dismiss")), !opened.isEmpty());
        QCOMPARE(f.pasteboard.texts, copied.isEmpty() ? QStringList{} : QStringList{copied});
        if (!copied.isEmpty()) {
            QCOMPARE(f.popoverNotice.shown.size(), 1);
            QCOMPARE(f.popoverNotice.shown.first().text, QStringLiteral("Link copied"));
            QCOMPARE(f.popoverNotice.shown.first().icon, QStringLiteral("copy-duotone"));
        }
    }

    // Return opens the current link and then dismisses; with no rows nothing happens and the popover stays.
    void submit()
    {
        PopoverFixture f;
        MenuContent& content = f.open(library(f));
        content.move(+1);
        content.submit();
        QCOMPARE(f.workspace.opened.size(), 1);
        QCOMPARE(f.workspace.opened.first().url, QUrl("https://recipes.example/pie"));
        QCOMPARE(f.host.calls, QStringList{"dismiss"});
        QVERIFY(f.store().find(content.items().at(1).id)->openedAt.has_value());

        f.host.calls.clear();
        content.setQuery(QStringLiteral("nothing"));
        content.submit();
        QCOMPARE(f.workspace.opened.size(), 1);
        QVERIFY(f.host.calls.isEmpty());
    }

    // A link whose address cannot be opened still dismisses.
    void unopenableStillDismisses()
    {
        PopoverFixture f;
        MenuContent& content = f.open({f.link("bad", "not an address", "Dev", 10)});
        content.submit();
        QVERIFY(f.workspace.opened.isEmpty());
        QCOMPARE(f.host.calls, QStringList{"dismiss"});
    }

    // One chip per folder outside the Inbox, by code point ("Zebra" before "apple"); "All" counts the Inbox.
    // A chip clicked twice clears the filter; "All" always clears it.
    void chips()
    {
        PopoverFixture f;
        MenuContent& content = f.open(library(f));
        const QList<MenuContent::FolderCount> expected{{"Dev", 2}, {"Zebra", 1}, {"apple", 1}};
        QCOMPARE(content.folderCounts(), expected);
        QSignalSpy folderChanged(&content, &MenuContent::folderChanged);
        content.chooseFolder(QStringLiteral("Zebra"));
        QCOMPARE(content.folder(), std::optional<QString>(QStringLiteral("Zebra")));
        content.chooseFolder(QStringLiteral("Zebra"));
        QVERIFY(!content.folder());
        content.chooseFolder(QStringLiteral("apple"));
        content.chooseAll();
        QVERIFY(!content.folder());
        QCOMPARE(folderChanged.size(), 4);
    }

    // A library that keeps everything in the Inbox has no folder chips at all.
    void inboxOnlyHasNoChips()
    {
        PopoverFixture f;
        MenuContent& content = f.open({f.link("a", "https://a.example/", "Inbox", 10)});
        QVERIFY(content.folderCounts().isEmpty());
        QCOMPARE(content.activeCount(), 1);
    }

    // When the folder in force loses its last link, the filter stays set and the list shows no match.
    void filterOutlivesItsChip()
    {
        PopoverFixture f;
        MenuContent& content = f.open(library(f));
        content.chooseFolder(QStringLiteral("apple"));
        QSignalSpy listChanged(&content, &MenuContent::listChanged);
        content.archive(content.items().first());
        QVERIFY(!listChanged.isEmpty());
        QCOMPARE(content.folder(), std::optional<QString>(QStringLiteral("apple")));
        QCOMPARE(content.empty(), MenuContent::Empty::NoMatch);
        QCOMPARE(content.folderCounts().size(), 2);
    }

    // Every action reaches the store or the application in the order the popover promises.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("open") << "open" << QStringList{"dismiss"};
        QTest::newRow("copy") << "copy" << QStringList{};
        QTest::newRow("pin") << "pin" << QStringList{};
        QTest::newRow("archive") << "archive" << QStringList{};
        QTest::newRow("move") << "move" << QStringList{};
        QTest::newRow("new folder") << "newFolder" << QStringList{"newFolderFor:ID", "dismiss", "openLibrary"};
        QTest::newRow("update") << "update" << QStringList{"installUpdate"};
        QTest::newRow("bug") << "bug" << QStringList{"dismiss", "feedback:bug"};
        QTest::newRow("idea") << "idea" << QStringList{"dismiss", "feedback:idea"};
        QTest::newRow("review") << "review" << QStringList{"dismiss", "feedback:review"};
        QTest::newRow("library") << "library" << QStringList{"dismiss", "openLibrary"};
        QTest::newRow("settings") << "settings" << QStringList{"dismiss", "openLibrary"};
        QTest::newRow("quit") << "quit" << QStringList{"quit"};
        QTest::newRow("write review") << "writeReview" << QStringList{"dismiss", "feedback:review"};
        QTest::newRow("not now") << "notNow" << QStringList{};
        QTest::newRow("appeared") << "appeared" << QStringList{"checkSync"};
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, calls);
        PopoverFixture f;
        MenuContent& content = f.open(library(f));
        const SavedLink link = content.items().first(); // "Rust book", in Dev
        const QHash<QString, std::function<void()>> run{
            {"open", [&] { content.open(link); }},
            {"copy", [&] { content.copy(link); }},
            {"pin", [&] { content.togglePin(link); }},
            {"archive", [&] { content.archive(link); }},
            {"move", [&] { content.moveTo(link, QStringLiteral("apple")); }},
            {"newFolder", [&] { content.newFolder(link); }},
            {"update", [&] { content.update(); }},
            {"bug", [&] { content.feedback(PopoverHost::Feedback::Bug); }},
            {"idea", [&] { content.feedback(PopoverHost::Feedback::Idea); }},
            {"review", [&] { content.feedback(PopoverHost::Feedback::Review); }},
            {"library", [&] { content.openLibrary(); }},
            {"settings", [&] { content.openSettings(); }},
            {"quit", [&] { content.quit(); }},
            {"writeReview", [&] { content.writeReview(); }},
            {"notNow", [&] { content.notNow(); }},
            {"appeared", [&] { content.appeared(); }},
        };
        run.value(action)();
        calls.replaceInStrings(QStringLiteral("ID"), SavedLink::idText(link.id));
        QCOMPARE(f.host.calls, calls);

        const SavedLink* stored = f.store().find(link.id);
        QCOMPARE(stored->openedAt.has_value(), action == "open");
        QCOMPARE(stored->pin.has_value(), action == "pin");
        QCOMPARE(stored->archivedAt.has_value(), action == "archive");
        QCOMPARE(stored->folder, action == "move" ? QStringLiteral("apple") : QStringLiteral("Dev"));
        QCOMPARE(f.pasteboard.texts, action == "copy" ? QStringList{link.url} : QStringList{});
        QCOMPARE(f.nav.section().kind() == LibrarySection::Kind::Settings, action == "settings");
        QCOMPARE(content.askHidden(), action == "writeReview" || action == "notNow");
        QCOMPARE(f.h.defaults.contains(QStringLiteral("reviewAskDone")), action == "notNow");
        if (action == "archive")
            QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Moved to Archive"));
        if (action == "move")
            QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Moved to apple"));
    }

    // The review ask shows while due and not answered here; "Not now" hides it for good.
    void reviewAsk()
    {
        PopoverFixture f;
        f.h.defaults.setValue(QStringLiteral("pluckCount"), qint64(25));
        f.h.defaults.setValue(QStringLiteral("firstPluckAt"), double(f.h.clock.now().toSecsSinceEpoch() - 8 * 86400));
        MenuContent& content = f.open(library(f));
        QVERIFY(content.reviewAskShown());
        content.notNow();
        QVERIFY(!content.reviewAskShown());
        MenuContent later({f.store(), f.h.defaults, f.h.clock, f.popoverNotice, f.pasteboard, f.host, &f.nav});
        QVERIFY(!later.reviewAskShown());
    }

    // The popover keeps no copy: a change of the store shows at once, pins included (at most eight tiles).
    void followsTheStore()
    {
        PopoverFixture f;
        MenuContent& content = f.open(pinned(f, 9));
        QCOMPARE(content.pinTiles().size(), 8);
        QCOMPARE(content.pinTiles().first().title, QStringLiteral("p1"));
        content.togglePin(content.pinTiles().first());
        QCOMPARE(content.pinTiles().first().title, QStringLiteral("p2"));
        QCOMPARE(content.pinTiles().size(), 8);
        content.archive(content.items().first());
        QCOMPARE(content.count(), 8);
        QCOMPARE(content.activeCount(), 8);
    }

    // The list, chips, count and pins kept as the library changes stay those a popover made afresh shows,
    // whatever the change, with and without a search (on the main thread or off it) and a folder filter, and
    // each row's place in the library and each link's row are those of the fresh one. The second content
    // hears each change after a follower changed the library again.
    void followsRandomChanges_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("aside");
        QTest::newRow("everything") << ""
                                    << "" << false;
        QTest::newRow("search") << "rust"
                                << "" << false;
        QTest::newRow("search off the main thread") << "rust"
                                                    << "" << true;
        QTest::newRow("folded search") << "CAFÉ"
                                       << "" << false;
        QTest::newRow("folder") << ""
                                << "Dev" << false;
        QTest::newRow("search in a folder") << "ü"
                                            << "Reading" << false;
    }
    void followsRandomChanges()
    {
        QFETCH(QString, query);
        QFETCH(QString, folder);
        QFETCH(bool, aside);
        PopoverFixture f;
        MenuContent& first = f.open(RandomEdits::library(60, f.h.clock.now(), 7));
        RandomEdits edits(f.store(), f.h.clock.now(), 7);
        MenuContent second(MenuContent::Services{f.store(), f.h.defaults, f.h.clock, f.popoverNotice, f.pasteboard,
                                                 f.host, &f.nav, f.h.capture.get()});
        for (MenuContent* content : {&first, &second}) {
            if (aside)
                content->setSearchInBackgroundFrom(1);
            content->setQuery(query);
            if (!folder.isEmpty())
                content->chooseFolder(folder);
        }
        // A search off the main thread waits on the pool's threads: fewer steps keep the test quick.
        for (int step = 0; step < (aside ? 30 : 200); ++step) {
            edits.step();
            MenuContent fresh(MenuContent::Services{f.store(), f.h.defaults, f.h.clock, f.popoverNotice, f.pasteboard,
                                                    f.host, &f.nav, f.h.capture.get()});
            fresh.setQuery(query);
            if (!folder.isEmpty())
                fresh.chooseFolder(folder);
            for (const MenuContent* kept : {&first, &second}) {
                // A search off the main thread answers through the event loop.
                for (QDeadlineTimer wait(10'000); kept->searching() && !wait.hasExpired();)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                QVERIFY(!kept->searching());
                QCOMPARE(StoreHarness::ids(kept->items()), StoreHarness::ids(fresh.items()));
                for (int row = 0; row < fresh.count(); ++row) {
                    QCOMPARE(kept->place(row), fresh.place(row));
                    QCOMPARE(kept->rowOf(fresh.item(row).id, fresh.place(row)), row);
                }
                QCOMPARE(kept->folderCounts(), fresh.folderCounts());
                QCOMPARE(kept->activeCount(), fresh.activeCount());
                QCOMPARE(StoreHarness::ids(kept->pinTiles()), StoreHarness::ids(fresh.pinTiles()));
            }
        }
    }

    // A search of a large library runs off the main thread; keys typed before it answers cancel it, and
    // only the newest search's answer shows, once. It finds what the search on the main thread finds.
    void searchOffTheMainThread()
    {
        PopoverFixture f;
        MenuContent& content = f.open(RandomEdits::library(300, f.h.clock.now(), 3));
        MenuContent inPlace(MenuContent::Services{f.store(), f.h.defaults, f.h.clock, f.popoverNotice, f.pasteboard,
                                                  f.host, &f.nav, f.h.capture.get()});
        inPlace.setQuery(QStringLiteral("über"));
        content.setSearchInBackgroundFrom(1);
        const QList<QUuid> before = StoreHarness::ids(content.items());
        QSignalSpy answers(&content, &MenuContent::listChanged);
        for (const char* typed : {"ü", "üb", "übe", "über"})
            content.setQuery(QString::fromUtf8(typed));
        QVERIFY(content.searching());
        QCOMPARE(StoreHarness::ids(content.items()), before);
        QTRY_VERIFY(!content.searching());
        QCOMPARE(answers.size(), 1);
        QVERIFY(!inPlace.items().isEmpty());
        QCOMPARE(StoreHarness::ids(content.items()), StoreHarness::ids(inPlace.items()));
        // A change of the links while a search runs starts it again over the new list.
        content.setQuery(QStringLiteral("rust"));
        f.store().linkArchive().archive(content.items().isEmpty() ? f.store().links().first()
                                                                  : content.items().first());
        QTRY_VERIFY(!content.searching());
        inPlace.setQuery(QStringLiteral("rust"));
        QCOMPARE(StoreHarness::ids(content.items()), StoreHarness::ids(inPlace.items()));
    }
};

QTEST_GUILESS_MAIN(TestMenuContent)
#include "TestMenuContent.moc"
