#include "importexport/ImportMerge.h"
#include "mcp/AgentSaves.h"
#include "store/FolderColors.h"
#include "store/FolderName.h"
#include "store/FolderSettings.h"
#include "store/FolderTally.h"
#include "store/Folders.h"
#include "store/LinkStore.h"
#include "support/StoreHarness.h"
#include "sync/SyncMerge.h"

#include <QTest>

namespace {

using Link = SavedLink;

QStringList foldersOf(const LinkStore& store)
{
    QStringList out;
    for (const SavedLink& link : store.links())
        out.append(link.folder);
    return out;
}

} // namespace

class TestFolders : public QObject
{
    Q_OBJECT
private slots:
    // "Café" written with a precomposed é and with e plus a combining accent is one folder, whichever road
    // the second spelling takes into the library; the name is kept in the composed form.
    void oneFolderWhateverTheNormalForm_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"typing", "load", "sync", "import", "agent"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void oneFolderWhateverTheNormalForm()
    {
        QFETCH(QString, road);
        const QString composed = QStringLiteral("Caf\u00e9");
        const QString decomposed = QStringLiteral("Cafe\u0301");
        StoreHarness h;
        Link other = StoreHarness::link("other", decomposed);
        if (road == "load") {
            h.defaults.setValue("customFolders", QVariantList{decomposed});
            h.defaults.setValue("folderNotes", QVariantMap{{decomposed, "beans"}});
            h.writeLinks({StoreHarness::link("a", composed), other});
        } else {
            h.writeLinks({StoreHarness::link("a", composed)});
        }
        LinkStore& store = h.open();
        if (road == "typing") {
            QCOMPARE(store.folders().folderNameProblem(decomposed),
                     QStringLiteral("You already have a folder called %1.").arg(composed));
            store.folders().addFolder(decomposed);
            store.edits().move(*store.find(store.links().first().id), decomposed);
        } else if (road == "sync") {
            SyncMerge::apply(store, {other}, {});
        } else if (road == "import") {
            ImportMerge::importBookmarks(store, {{other.url, other.title, decomposed, std::nullopt}}, "Chrome",
                                         std::nullopt, true);
        } else if (road == "agent") {
            AgentSaves::saveFromAssistant(store, other.url, std::nullopt, decomposed);
        }
        // An import names a folder the library has already after its source instead.
        QStringList expected{composed};
        if (road == "import")
            expected.append(composed + " (Chrome)");
        QCOMPARE(store.folderNames(), expected);
        for (const SavedLink& link : store.links())
            QVERIFY(expected.contains(link.folder));
        if (road == "load")
            QCOMPARE(store.note(composed), QStringLiteral("beans"));
    }

    // A list or map of names that holds one name in both forms keeps it once, composed, in the first one's
    // place and with the first one's entry; names that only look alike stay apart.
    void namesMadeOneOnce_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        const QString composed = QStringLiteral("Caf\u00e9");
        const QString decomposed = QStringLiteral("Cafe\u0301");
        QTest::newRow("both forms") << QStringList{decomposed, QStringLiteral("Dev"), composed}
                                    << QStringList{composed, QStringLiteral("Dev")};
        QTest::newRow("same twice") << QStringList{QStringLiteral("Dev"), QStringLiteral("Dev")}
                                    << QStringList{QStringLiteral("Dev")};
        QTest::newRow("case differs") << QStringList{QStringLiteral("dev"), QStringLiteral("Dev")}
                                      << QStringList{QStringLiteral("dev"), QStringLiteral("Dev")};
        QTest::newRow("no repeats") << QStringList{QStringLiteral("Travel"), composed}
                                    << QStringList{QStringLiteral("Travel"), composed};
    }
    void namesMadeOneOnce()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QCOMPARE(FolderName::normalized(names), expected);
        QMap<QString, int> map;
        for (int i = 0; i < names.size(); ++i)
            if (!map.contains(names.at(i)))
                map.insert(names.at(i), i);
        const QMap<QString, int> keyed = FolderName::normalizedKeys(map);
        QCOMPARE(keyed.keys().size(), expected.size());
        for (const QString& name : expected) {
            QVERIFY2(keyed.contains(name), qPrintable(name));
            // The entry kept is the one of the first spelling in the map's own order.
            int first = -1;
            for (auto it = map.begin(); it != map.end() && first < 0; ++it)
                if (FolderName::normalized(it.key()) == name)
                    first = it.value();
            QCOMPARE(keyed.value(name), first);
        }
    }

    // Active keeps library order; the Archive is latest first with ties in library order.
    void activeAndArchived()
    {
        StoreHarness h;
        const QDateTime t = h.clock.now().addDays(-1);
        Link a = StoreHarness::link("a", "Dev");
        Link b = StoreHarness::link("b", "Dev");
        b.archivedAt = t;
        Link c = StoreHarness::link("c", "Dev");
        Link d = StoreHarness::link("d", "Dev");
        d.archivedAt = t.addSecs(60);
        Link e = StoreHarness::link("e", "Dev");
        e.archivedAt = t;
        h.writeLinks({a, b, c, d, e});
        LinkStore& store = h.open();
        QCOMPARE(StoreHarness::ids(store.active()), QList<QUuid>({a.id, c.id}));
        QCOMPARE(StoreHarness::ids(store.archived()), QList<QUuid>({d.id, b.id, e.id}));
    }

    // Folder names come from active links and custom folders, without Inbox, once each, in code-point order.
    void folderNames()
    {
        StoreHarness h;
        Link archivedOnly = StoreHarness::link("x", "Old");
        archivedOnly.archivedAt = h.clock.now();
        h.writeLinks({StoreHarness::link("a", "news"), StoreHarness::link("b", "news"),
                      StoreHarness::link("c", SavedLink::kInbox), archivedOnly, StoreHarness::link("d", "Éclair")});
        h.defaults.setValue("customFolders", QVariantList{"Zoo", "AI", "news"});
        QCOMPARE(h.open().folderNames(), QStringList({"AI", "Zoo", "news", "Éclair"}));
    }

    // The folder order is by the code points of each name's canonical form, then by the name itself, whatever
    // way a name is written: composed or not, with combining marks, beyond the first plane.
    void folderOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("order");
        const QString composed = QStringLiteral("\u00C9clair");
        const QString decomposed = QStringLiteral("E\u0301clair");
        QTest::newRow("composed or not") << QStringList{composed, QStringLiteral("Ezra"), decomposed}
                                         << QStringList{QStringLiteral("Ezra"), decomposed, composed};
        QTest::newRow("a mark on a plain letter")
            << QStringList{QStringLiteral("e\u0301z"), QStringLiteral("\u00E9a"), QStringLiteral("f")}
            << QStringList{QStringLiteral("f"), QStringLiteral("\u00E9a"), QStringLiteral("e\u0301z")};
        QTest::newRow("beyond the first plane")
            << QStringList{QStringLiteral("\U0001F600"), QStringLiteral("\uFF21"), QStringLiteral("z")}
            << QStringList{QStringLiteral("z"), QStringLiteral("\uFF21"), QStringLiteral("\U0001F600")};
        QTest::newRow("case, digits, Latin-1")
            << QStringList{"b", "\u00C5", "B", "10", "9", "a"} << QStringList{"10", "9", "B", "a", "b", "\u00C5"};
    }
    void folderOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, order);
        QCOMPARE(LinkStore::orderFolderNames(QSet<QString>(names.cbegin(), names.cend())), order);
        for (qsizetype i = 0; i < order.size(); ++i) {
            for (qsizetype j = 0; j < order.size(); ++j)
                QCOMPARE(FolderTally::before(order.at(i), order.at(j)), i < j);
        }
    }

    // The folder names, once asked for, follow each change to the list: a folder goes with its last active
    // link and comes with its first, also while a filing burst waits for its write.
    void folderNamesFollowChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("names");
        const QStringList withoutEclair = {"AI", "Zoo", "news"};
        QTest::newRow("last link moved to Inbox") << "move d" << withoutEclair;
        QTest::newRow("last link archived") << "archive d" << withoutEclair;
        QTest::newRow("last link deleted") << "delete d" << withoutEclair;
        QTest::newRow("one of two moved") << "move a" << QStringList{"AI", "Zoo", "news", "Éclair"};
        QTest::newRow("archived link restored") << "restore x" << QStringList{"AI", "Old", "Zoo", "news", "Éclair"};
        QTest::newRow("filed, write pending") << "file c" << QStringList{"AI", "Reading", "Zoo", "news", "Éclair"};
        QTest::newRow("saved at the front") << "save" << QStringList{"AI", "Bee", "Zoo", "news", "Éclair"};
        QTest::newRow("custom folder made") << "custom" << QStringList{"AI", "Zed", "Zoo", "news", "Éclair"};
    }
    void folderNamesFollowChanges()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, names);
        StoreHarness h;
        Link archivedOnly = StoreHarness::link("x", "Old");
        archivedOnly.archivedAt = h.clock.now();
        const QList<Link> links = {StoreHarness::link("a", "news"), StoreHarness::link("b", "news"),
                                   StoreHarness::link("c", SavedLink::kInbox), archivedOnly,
                                   StoreHarness::link("d", "Éclair")};
        h.writeLinks(links);
        h.defaults.setValue("customFolders", QVariantList{"Zoo", "AI", "news"});
        LinkStore& store = h.open();
        QCOMPARE(store.folderNames(), QStringList({"AI", "Zoo", "news", "Éclair"}));
        const auto edit = [&store](const Link& link, const std::function<void(SavedLink&)>& how) {
            store.change([&](LibraryEdit& e) { e.edit(link.id, how); });
        };
        if (change == "move d")
            edit(links[4], [](SavedLink& l) { l.folder = SavedLink::kInbox; });
        else if (change == "archive d")
            edit(links[4], [&h](SavedLink& l) { l.archivedAt = h.clock.now(); });
        else if (change == "delete d")
            store.change([&](LibraryEdit& e) {
                e.editAll(
                    [&](QList<SavedLink>& all) { return all.removeIf([&](auto& l) { return l.id == links[4].id; }); });
            });
        else if (change == "move a")
            edit(links[0], [](SavedLink& l) { l.folder = SavedLink::kInbox; });
        else if (change == "restore x")
            edit(links[3], [](SavedLink& l) { l.archivedAt.reset(); });
        else if (change == "file c")
            store.changeSoon([&](LibraryEdit& e) { e.edit(links[2].id, [](SavedLink& l) { l.folder = "Reading"; }); });
        else if (change == "save")
            store.change([](LibraryEdit& e) { e.prepend(StoreHarness::link("y", "Bee")); });
        else
            store.folderSettings().setCustomFolders({"Zoo", "AI", "news", "Zed"});
        QCOMPARE(store.folderNames(), names);
    }

    // The name rule: trimmed, Inbox reserved in any case, a clash ignoring case names the folder as listed,
    // and a folder never clashes with itself.
    void nameProblems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("renaming");
        QTest::addColumn<QString>("problem");
        QTest::newRow("blank") << "   \n" << QString() << "Give the folder a name.";
        QTest::newRow("inbox") << " inbox " << QString() << "Inbox is reserved for links still being sorted.";
        QTest::newRow("clash") << "reading" << QString() << "You already have a folder called Reading.";
        QTest::newRow("itself") << "reading"
                                << "Reading" << QString();
        QTest::newRow("other while renaming") << "RECIPES"
                                              << "Reading"
                                              << "You already have a folder called Recipes.";
        QTest::newRow("unused built-in") << "video" << QString() << QString();
        QTest::newRow("long") << QString(300, 'x') << QString() << QString();
    }
    void nameProblems()
    {
        QFETCH(QString, name);
        QFETCH(QString, renaming);
        QFETCH(QString, problem);
        StoreHarness h;
        h.writeLinks({StoreHarness::link("a", "Reading")});
        h.defaults.setValue("customFolders", QVariantList{"Recipes"});
        LinkStore& store = h.open();
        const auto found = store.folders().folderNameProblem(
            name, renaming.isNull() ? std::nullopt : std::optional<QString>(renaming));
        QCOMPARE(found.value_or(QString()), problem);
    }

    // Adding trims the name, appends it and lets filing propose it again; a refused name changes nothing.
    void addFolder()
    {
        StoreHarness h;
        h.defaults.setValue("avoidFolders", QVariantList{"recipes", "Travel", "RECIPES"});
        LinkStore& store = h.open();
        store.folders().addFolder("  Recipes ");
        QCOMPARE(store.folderSettings().customFolders(), QStringList({"Recipes"}));
        QCOMPARE(store.folderSettings().avoidFolders(), QStringList({"Travel"}));
        QCOMPARE(h.defaults.stringListValue("customFolders"), QStringList({"Recipes"}));

        const int touches = h.settingsClock.touches;
        store.folders().addFolder("recipes");
        QCOMPARE(store.folderSettings().customFolders(), QStringList({"Recipes"}));
        QCOMPARE(h.settingsClock.touches, touches);
        QVERIFY(h.notice.shown.isEmpty());
    }

    // Renaming a built-in folder records the rename against its built-in name, every time.
    void renameBuiltIn()
    {
        StoreHarness h;
        h.writeLinks({StoreHarness::link("a", "Dev")});
        LinkStore& store = h.open();
        store.folders().renameFolder("Dev", "Code");
        QCOMPARE(store.folderSettings().folderRenames(), FolderSettings::NameMap({{"Dev", "Code"}}));
        store.folders().renameFolder("Code", "Programming");
        QCOMPARE(store.folderSettings().folderRenames(), FolderSettings::NameMap({{"Dev", "Programming"}}));
        QVERIFY(store.folderSettings().customFolders().isEmpty());
        QCOMPARE(foldersOf(store), QStringList({"Programming"}));
    }

    // Renaming carries archived links, the note and the colour, keeps the custom folder's place, and leaves
    // what filing learned alone; the same name with a trailing space changes nothing.
    void renameCustom()
    {
        StoreHarness h;
        Link archived = StoreHarness::link("b", "Cakes");
        archived.archivedAt = h.clock.now();
        h.writeLinks({StoreHarness::link("a", "Cakes"), archived, StoreHarness::link("c", "Dev")});
        h.defaults.setValue("customFolders", QVariantList{"Travel", "Cakes", "Books"});
        h.defaults.setValue("folderNotes", QVariantMap{{"Cakes", "Baking"}});
        h.defaults.setValue("siteMoves", QVariantMap{{"a.example", QVariantList{"Cakes"}}});
        h.defaults.setValue("folderColors", QVariantMap{{"Cakes", "rose"}});
        LinkStore& store = h.open();

        store.folders().renameFolder("Cakes", "Cakes ");
        QCOMPARE(foldersOf(store), QStringList({"Cakes", "Cakes", "Dev"}));

        store.folders().renameFolder("Cakes", " Baking ");
        QCOMPARE(foldersOf(store), QStringList({"Baking", "Baking", "Dev"}));
        QCOMPARE(store.folderSettings().customFolders(), QStringList({"Travel", "Baking", "Books"}));
        QCOMPARE(store.folderSettings().folderNotes(), FolderSettings::NameMap({{"Baking", "Baking"}}));
        QCOMPARE(store.folderColors().all(), FolderColors::Picks({{"Baking", "rose"}}));
        QCOMPARE(store.folderSettings().siteMoves().value("a.example"), QStringList({"Cakes"}));
        QVERIFY(h.notice.shown.isEmpty());
        QVERIFY(h.dir.read("links.json").contains("\"Baking\""));

        store.folders().renameFolder("Baking", "dev");
        QCOMPARE(foldersOf(store), QStringList({"Baking", "Baking", "Dev"}));
    }

    // Deleting Dev sends its active links to Inbox for filing into existing folders, keeps the archived one,
    // records the deletion and tells how many links moved.
    void deleteBuiltIn()
    {
        StoreHarness h;
        Link archived = StoreHarness::link("d", "Dev");
        archived.archivedAt = h.clock.now();
        const QList<Link> links{StoreHarness::link("a", "Dev"), StoreHarness::link("b", "Dev"), archived,
                                StoreHarness::link("c", "Dev"), StoreHarness::link("e", "News")};
        h.writeLinks(links);
        LinkStore& store = h.open();
        store.folders().deleteFolder("Dev");

        QCOMPARE(foldersOf(store), QStringList({"Inbox", "Inbox", "Dev", "Inbox", "News"}));
        QCOMPARE(store.folderSettings().deletedBuiltIns(), QStringList({"Dev"}));
        QCOMPARE(store.folderSettings().avoidFolders(), QStringList({"Dev"}));
        QCOMPARE(h.filing.runs.size(), 1);
        QCOMPARE(h.filing.runs[0].ids, QList<QUuid>({links[0].id, links[1].id, links[3].id}));
        QVERIFY(!h.filing.runs[0].allowNew);
        QCOMPARE(h.notice.shown.size(), 1);
        QCOMPARE(h.notice.shown[0].icon, QStringLiteral("folder-minus-duotone"));
        QCOMPARE(h.notice.shown[0].text, QStringLiteral("Deleted “Dev” · 3 links moved to Inbox"));
    }

    // A built-in folder under the user's name is deleted by its built-in name; the user's name is avoided.
    void deleteRenamedBuiltIn()
    {
        StoreHarness h;
        h.writeLinks({StoreHarness::link("a", "Code")});
        h.defaults.setValue("folderRenames", QVariantMap{{"Dev", "Code"}, {"AI", "ML"}});
        LinkStore& store = h.open();
        store.folders().deleteFolder("Code");
        QCOMPARE(store.folderSettings().deletedBuiltIns(), QStringList({"Dev"}));
        QCOMPARE(store.folderSettings().folderRenames(), FolderSettings::NameMap({{"AI", "ML"}}));
        QCOMPARE(store.folderSettings().avoidFolders(), QStringList({"Code"}));
        QCOMPARE(h.notice.shown[0].text, QStringLiteral("Deleted “Code” · 1 link moved to Inbox"));
    }

    // A folder only links carry still loses its links, colour and note; with filing off they stay in Inbox.
    void deleteLinksOnlyFolder()
    {
        StoreHarness h;
        h.writeLinks({StoreHarness::link("a", "Misc")});
        h.defaults.setValue("folderNotes", QVariantMap{{"Misc", "odds"}, {"Dev", "code"}});
        h.defaults.setValue("folderColors", QVariantMap{{"Misc", "mint"}});
        h.defaults.setValue("autoSort", false);
        LinkStore& store = h.open();
        store.folders().deleteFolders({"Misc"});
        QCOMPARE(foldersOf(store), QStringList({"Inbox"}));
        QVERIFY(store.folderColors().all().isEmpty());
        QCOMPARE(store.folderSettings().folderNotes(), FolderSettings::NameMap({{"Dev", "code"}}));
        QCOMPARE(store.folderSettings().avoidFolders(), QStringList({"Misc"}));
        QVERIFY(store.folderSettings().deletedBuiltIns().isEmpty());
        QVERIFY(h.filing.runs.isEmpty());

        store.folders().deleteFolders({});
        QCOMPARE(h.notice.shown.size(), 1);
    }

    // Undo of a two-folder delete puts links, folders, colours and notes back, lets filing propose both
    // names again, writes the library once, and keeps a change made in the meantime.
    void undoDelete()
    {
        StoreHarness h;
        const QList<Link> links{StoreHarness::link("a", "Cakes"), StoreHarness::link("b", "News"),
                                StoreHarness::link("c", "Cakes")};
        h.writeLinks(links);
        h.defaults.setValue("customFolders", QVariantList{"Travel", "Cakes"});
        h.defaults.setValue("folderNotes", QVariantMap{{"Cakes", "Baking"}});
        h.defaults.setValue("avoidFolders", QVariantList{"News"});
        LinkStore& store = h.open();
        store.folders().deleteFolders({"Cakes", "News"});
        QCOMPARE(h.notice.shown[0].text, QStringLiteral("Deleted 2 folders · 3 links moved to Inbox"));
        QCOMPARE(store.folderSettings().deletedBuiltIns(), QStringList({"News"}));

        store.folders().addFolder("Books"); // made after the delete: Undo keeps it
        const int writes = h.sync.calls.size();
        h.notice.shown[0].undo();

        QCOMPARE(foldersOf(store), QStringList({"Cakes", "News", "Cakes"}));
        QCOMPARE(store.folderSettings().customFolders(), QStringList({"Travel", "Cakes", "Books"}));
        QVERIFY(store.folderSettings().deletedBuiltIns().isEmpty());
        QVERIFY(store.folderSettings().avoidFolders().isEmpty());
        QCOMPARE(store.folderSettings().folderNotes(), FolderSettings::NameMap({{"Cakes", "Baking"}}));
        QCOMPARE(store.folderColors().all(), FolderColors::Picks({{"Cakes", "butter"}, {"News", "blue"}}));
        QCOMPARE(h.sync.calls.size(), writes + 1);
    }

    // An Undo pressed after the store is gone does nothing.
    void undoAfterStoreGone()
    {
        StoreHarness h;
        h.writeLinks({StoreHarness::link("a", "Dev")});
        h.open().folders().deleteFolder("Dev");
        const auto undo = h.notice.shown[0].undo;
        h.close();
        undo();
        QVERIFY(h.dir.read("links.json").contains("\"Inbox\""));
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "TestFolders.moc"
