#include "LibraryFixture.h"
#include "base/Defaults.h"
#include "navigation/SectionLinks.h"
#include "store/LinkChanges.h"
#include "store/LinkSearchText.h"
#include "support/RandomEdits.h"

#include <QTest>
#include <functional>

using Kind = LibrarySection::Kind;
Q_DECLARE_METATYPE(LibrarySection)
Q_DECLARE_METATYPE(SavedLink)

namespace {

constexpr qint64 kNap = 7'776'000;

// Links in store order (newest first): every section of the window finds its own among them.
QList<SavedLink> library(const LibraryFixture& f)
{
    QList<SavedLink> links;
    SavedLink inbox = f.link(QStringLiteral("inbox link"), QStringLiteral("Inbox"), 100);
    inbox.source = QStringLiteral("Arc");
    SavedLink lower = f.link(QStringLiteral("lower inbox"), QStringLiteral("inbox"), 200);
    lower.source = QStringLiteral("arc");
    SavedLink read = f.link(QStringLiteral("read dev"), QStringLiteral("Dev"), 300);
    read.openedAt = f.h.clock.now();
    read.source = QStringLiteral("Safari");
    SavedLink edge = f.link(QStringLiteral("exactly ninety"), QStringLiteral("Dev"), kNap);
    SavedLink napping = f.link(QStringLiteral("napping inbox"), QStringLiteral("Inbox"), kNap + 1);
    SavedLink archived = f.link(QStringLiteral("archived old"), QStringLiteral("Dev"), kNap + 500);
    archived.archivedAt = f.h.clock.now();
    SavedLink pinLater = f.link(QStringLiteral("pin one"), QStringLiteral("Dev"), 400);
    pinLater.pin = 1;
    pinLater.openedAt = f.h.clock.now();
    SavedLink pinFirst = f.link(QStringLiteral("pin zero"), QStringLiteral("Inbox"), 500);
    pinFirst.pin = 0;
    pinFirst.openedAt = f.h.clock.now();
    SavedLink pinArchived = f.link(QStringLiteral("pinned but archived"), QStringLiteral("Dev"), 600);
    pinArchived.pin = 2;
    pinArchived.archivedAt = f.h.clock.now();
    return {inbox, lower, read, edge, napping, archived, pinLater, pinFirst, pinArchived};
}

SavedLink titled(const QString& title, qint64 savedSecs, const std::optional<QString>& source = std::nullopt)
{
    SavedLink link = SavedLink::make(QStringLiteral("https://x.example/"), title, QStringLiteral("Inbox"),
                                     QDateTime::fromSecsSinceEpoch(savedSecs, Qt::UTC));
    link.source = source;
    return link;
}

} // namespace

class TestSectionLinks : public QObject
{
    Q_OBJECT
private slots:
    // Each section lists its members in the order of its store list: names compare exactly, napping starts
    // strictly after 90 days, Pinned keeps pin order whatever the sort, archived links show only in Archive.
    void sections_data()
    {
        QTest::addColumn<LibrarySection>("section");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("titles");
        auto row = [](const char* name, LibrarySection section, QStringList titles, const char* sort = "newest") {
            QTest::newRow(name) << section << QString::fromLatin1(sort) << titles;
        };
        row("inbox is exact", LibrarySection::fixed(Kind::Inbox), {"inbox link", "pin zero", "napping inbox"});
        row("lower-case folder", LibrarySection::folder("inbox"), {"lower inbox"});
        row("all", LibrarySection::fixed(Kind::All),
            {"inbox link", "lower inbox", "read dev", "pin one", "pin zero", "exactly ninety", "napping inbox"});
        row("unread", LibrarySection::fixed(Kind::Unread),
            {"inbox link", "lower inbox", "exactly ninety", "napping inbox"});
        row("napping strictly older", LibrarySection::fixed(Kind::Napping), {"napping inbox"});
        row("archive", LibrarySection::fixed(Kind::Archive), {"pinned but archived", "archived old"});
        row("pinned keeps pin order", LibrarySection::fixed(Kind::Pinned), {"pin zero", "pin one"}, "az");
        row("browser is exact", LibrarySection::browser("Arc"), {"inbox link"});
        row("folder", LibrarySection::folder("Dev"), {"exactly ninety", "pin one", "read dev"}, "oldest");
        row("settings", LibrarySection::fixed(Kind::Settings), {});
    }
    void sections()
    {
        QFETCH(LibrarySection, section);
        QFETCH(QString, sort);
        QFETCH(QStringList, titles);
        LibraryFixture f;
        f.open(library(f));
        const QList<SavedLink> list = SectionLinks::links(f.store(), section, QString(), sort, f.h.clock.now());
        QCOMPARE(LibraryFixture::titles(list), titles);
    }

    // The search looks at the title, the address and the summary as typed, ignoring case; never the note, the
    // folder or the source; it keeps the section's order, and Settings stays empty whatever is typed.
    void search_data()
    {
        QTest::addColumn<LibrarySection>("section");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        const LibrarySection all = LibrarySection::fixed(Kind::All);
        QTest::newRow("title, any case") << all << "RUST" << QStringList{"Rust book", "rusty"};
        QTest::newRow("address") << all << "docs.example" << QStringList{"plain"};
        QTest::newRow("summary only") << all << "borrow" << QStringList{"Rust book"};
        QTest::newRow("note never") << all << "secret" << QStringList{};
        QTest::newRow("folder never") << all << "Reading" << QStringList{};
        QTest::newRow("one space, untrimmed") << all << " " << QStringList{"Rust book"};
        QTest::newRow("empty keeps all") << all << "" << QStringList{"Rust book", "rusty", "plain"};
        QTest::newRow("pinned filters in pin order")
            << LibrarySection::fixed(Kind::Pinned) << "r" << QStringList{"rusty", "Rust book"};
        QTest::newRow("settings") << LibrarySection::fixed(Kind::Settings) << "" << QStringList{};
    }
    void search()
    {
        QFETCH(LibrarySection, section);
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        LibraryFixture f;
        SavedLink book = f.link(QStringLiteral("Rust book"), QStringLiteral("Reading"), 10);
        book.summary = QStringLiteral("About the borrow checker.");
        book.pin = 5;
        SavedLink rusty = f.link(QStringLiteral("rusty"), QStringLiteral("Reading"), 20);
        rusty.note = QStringLiteral("secret");
        rusty.pin = 1;
        SavedLink plain = f.link(QStringLiteral("plain"), QStringLiteral("Reading"), 30);
        plain.url = QStringLiteral("https://docs.example/page");
        f.open({book, rusty, plain});
        QCOMPARE(LibraryFixture::titles(SectionLinks::links(f.store(), section, query, "newest", f.h.clock.now())),
                 titles);
    }

    // Every sort is stable and exact about its ties: dates newest or oldest first, titles in the order a file
    // manager shows names, sources grouped with no source last and newest first inside a source; an unknown
    // value sorts newest first.
    void sorts_data()
    {
        QTest::addColumn<QList<SavedLink>>("links");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("titles");
        const QList<SavedLink> dated = {titled("b", 200), titled("a", 100), titled("tie1", 300), titled("tie2", 300)};
        QTest::newRow("newest, ties keep order") << dated << "newest" << QStringList{"tie1", "tie2", "b", "a"};
        QTest::newRow("oldest, ties keep order") << dated << "oldest" << QStringList{"a", "b", "tie1", "tie2"};
        QTest::newRow("unknown value") << dated << "Newest" << QStringList{"tie1", "tie2", "b", "a"};
        const QList<SavedLink> named = {titled("Title 10", 1), titled("Banana", 2), titled("title 2", 3),
                                        titled("apple", 4), titled("Apple", 5)};
        QTest::newRow("az: numbers by value, case ignored")
            << named << "az" << QStringList{"apple", "Apple", "Banana", "title 2", "Title 10"};
        QTest::newRow("za") << named << "za" << QStringList{"Title 10", "title 2", "Banana", "apple", "Apple"};
        const QList<SavedLink> sourced = {titled("none old", 100),          titled("safari", 150, "Safari"),
                                          titled("arc old", 100, "Arc"),    titled("none new", 300),
                                          titled("arc new", 300, "Arc"),    titled("arc same 1", 200, "Arc"),
                                          titled("arc same 2", 200, "Arc"), titled("lower arc", 400, "arc")};
        QTest::newRow("browser") << sourced << "browser"
                                 << QStringList{"arc new",   "arc same 1", "arc same 2", "arc old",
                                                "lower arc", "safari",     "none new",   "none old"};
    }
    void sorts()
    {
        QFETCH(QList<SavedLink>, links);
        QFETCH(QString, key);
        QFETCH(QStringList, titles);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(LibraryFixture::titles(SectionLinks::sorted(links, key)), titles);
    }

    // The rows kept for a section are sorted one way after another, and again after links changed their time,
    // source and folder: each time they list what choosing the section afresh lists, ties included.
    void sortAfterSort_data()
    {
        QTest::addColumn<LibrarySection>("section");
        QTest::newRow("all") << LibrarySection::fixed(Kind::All);
        QTest::newRow("folder") << LibrarySection::folder("Dev");
        QTest::newRow("unread") << LibrarySection::fixed(Kind::Unread);
        QTest::newRow("napping") << LibrarySection::fixed(Kind::Napping);
        QTest::newRow("browser") << LibrarySection::browser("Arc");
        QTest::newRow("archive") << LibrarySection::fixed(Kind::Archive);
    }
    void sortAfterSort()
    {
        QFETCH(LibrarySection, section);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        LibraryFixture f;
        QList<SavedLink> links = library(f);
        SavedLink tieArc = f.link(QStringLiteral("Same Moment"), QStringLiteral("Dev"), 250);
        tieArc.source = QStringLiteral("Arc");
        SavedLink tieSafari = f.link(QStringLiteral("same moment"), QStringLiteral("Dev"), 250);
        tieSafari.source = QStringLiteral("Safari");
        SavedLink oldNapper = f.link(QStringLiteral("old napper"), QStringLiteral("Dev"), 2 * kNap);
        links.insert(1, tieSafari);
        links.insert(3, tieArc);
        links.append(oldNapper);
        LinkStore& store = f.open(links);
        SectionRows rows(store);
        const auto check = [&](const QStringList& sorts) {
            for (const QString& sort : sorts) {
                rows.rebuild(section, sort, {}, f.h.clock.now());
                QStringList shown;
                for (const qsizetype at : rows.rows())
                    shown << store.links().at(at).title;
                const QList<SavedLink> fresh = SectionLinks::links(store, section, {}, sort, f.h.clock.now());
                QCOMPARE(shown, LibraryFixture::titles(fresh));
            }
        };
        check({"newest", "az", "oldest", "za", "browser", "oldest", "newest", "browser"});
        // The newest link becomes the oldest, leaves Arc for Safari and moves to Dev; then the oldest is saved anew.
        const auto edit = [&store](const QUuid& id, const std::function<void(SavedLink&)>& change) {
            store.change([&](LinkStore::Edit& e) { e.edit(id, change); });
        };
        edit(links.at(0).id, [&f](SavedLink& link) {
            link.savedAt = f.h.clock.now().addSecs(-3 * kNap);
            link.source = QStringLiteral("Safari");
            link.folder = QStringLiteral("Dev");
        });
        check({"browser", "newest", "oldest"});
        edit(oldNapper.id, [&f](SavedLink& link) { link.savedAt = f.h.clock.now(); });
        check({"oldest", "newest", "za"});
    }

    // The sort menu's choices and labels, with en dashes; the stored choice reads "newest" when absent.
    void choices()
    {
        QStringList values, labels;
        for (const SectionLinks::Sort& sort : SectionLinks::sorts()) {
            values << sort.value;
            labels << sort.label;
        }
        QCOMPARE(values, QStringList({"newest", "oldest", "az", "za", "browser"}));
        QCOMPARE(labels,
                 QStringList({"Newest first", "Oldest first", "Title A\u2013Z", "Title Z\u2013A", "By browser"}));
        Defaults defaults;
        QCOMPARE(SectionLinks::sortValue(defaults), QStringLiteral("newest"));
        defaults.setValue(QStringLiteral("linkSort"), QStringLiteral("sideways"));
        QCOMPARE(SectionLinks::sortValue(defaults), QStringLiteral("sideways"));
    }

    // Every section's title, as the sidebar, the pane header and the viewer's back control show it.
    void titles()
    {
        const QList<std::pair<LibrarySection, QString>> expected = {
            {LibrarySection::fixed(Kind::Inbox), "Inbox"},
            {LibrarySection::fixed(Kind::All), "All links"},
            {LibrarySection::fixed(Kind::Unread), "Unread"},
            {LibrarySection::fixed(Kind::Napping), "Napping"},
            {LibrarySection::fixed(Kind::Archive), "Archive"},
            {LibrarySection::fixed(Kind::AllFolders), "All folders"},
            {LibrarySection::fixed(Kind::Settings), "Settings"},
            {LibrarySection::folder("Inbox"), "Inbox"},
            {LibrarySection::browser("Arc"), "Arc"},
            {LibrarySection::fixed(Kind::Pinned), "Pinned"},
        };
        for (const auto& [section, title] : expected)
            QCOMPARE(section.title(), title);
        QVERIFY(LibrarySection::folder("Inbox") != LibrarySection::fixed(Kind::Inbox));
    }

    // A window begins the store's order by title as it is made. A Title A-Z asked before that order is made, or after,
    // lists the titles as they are when asked: a link saved and links retitled meanwhile land where they
    // collate, equal titles in library order.
    void titleSortAsTheOrderIsMade_data()
    {
        QTest::addColumn<bool>("poolHeld");
        QTest::newRow("asked while the order is being made") << true;
        QTest::newRow("asked once it is made") << false;
    }
    void titleSortAsTheOrderIsMade()
    {
        QFETCH(bool, poolHeld);
        LibraryFixture f;
        // With the store's work held, the order it starts is left to the sort, which makes it itself.
        std::vector<std::function<void()>> held;
        if (poolHeld)
            f.h.background = [&held](std::function<void()> task) { held.push_back(std::move(task)); };
        QList<SavedLink> links;
        for (const char* title : {"delta", "Bravo 10", "alpha", "bravo 9", "Charlie", "alpha", "echo"})
            links.append(f.link(QString::fromLatin1(title), QStringLiteral("Inbox"), 100 * (links.size() + 1)));
        LinkStore& store = f.open(links);
        store.beginTitleOrder();
        QCOMPARE(held.size() > 0, poolHeld);
        if (!poolHeld)
            QTRY_VERIFY(store.titleOrderReady());
        store.change([&f](LinkStore::Edit& edit) { edit.prepend(f.link(QStringLiteral("Bravo 9"), "Inbox", 50)); });
        const auto retitle = [&store](const QUuid& id, const QString& title) {
            store.change([&](LinkStore::Edit& edit) { edit.edit(id, [&](SavedLink& link) { link.title = title; }); });
        };
        retitle(links.at(0).id, QStringLiteral("ALPHA"));
        retitle(links.at(2).id, QStringLiteral("zulu"));
        SectionRows rows(store);
        rows.rebuild(LibrarySection::fixed(Kind::All), QStringLiteral("az"), {}, f.h.clock.now());
        QStringList titles;
        for (const qsizetype at : rows.rows())
            titles << store.links().at(at).title;
        QCOMPARE(titles, QStringList({"ALPHA", "alpha", "Bravo 9", "bravo 9", "Bravo 10", "Charlie", "echo", "zulu"}));
    }

    // The rows kept for a section follow the library's changes (links saved and imported, edited one by one and
    // in bulk, removed, heard out of turn): the edits each change gives, done to the rows before it, make the
    // rows after it, and those are the rows the section chosen afresh shows. A row whose link changed in a way
    // that keeps its place is told as changed there, not as gone and come back.
    void followsChangesRowByRow_data()
    {
        QTest::addColumn<LibrarySection>("section");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("query");
        const QList<std::pair<const char*, LibrarySection>> sections = {
            {"all", LibrarySection::fixed(Kind::All)},         {"folder", LibrarySection::folder("Dev")},
            {"unread", LibrarySection::fixed(Kind::Unread)},   {"napping", LibrarySection::fixed(Kind::Napping)},
            {"archive", LibrarySection::fixed(Kind::Archive)}, {"pinned", LibrarySection::fixed(Kind::Pinned)},
            {"browser", LibrarySection::browser("Firefox")},
        };
        for (const auto& [name, section] : sections) {
            for (const SectionLinks::Sort& sort : SectionLinks::sorts()) {
                for (const QString& query : {QString(), QStringLiteral("über")})
                    QTest::addRow("%s, %s, %s", name, qPrintable(sort.value), query.isEmpty() ? "all rows" : "search")
                        << section << sort.value << query;
            }
        }
    }
    void followsChangesRowByRow()
    {
        QFETCH(LibrarySection, section);
        QFETCH(QString, sort);
        QFETCH(QString, query);
        LibraryFixture f;
        const QDateTime now = f.h.clock.now();
        // Saved over more than 90 days, so that some links nap.
        QList<SavedLink> links = RandomEdits::library(150, now, 5);
        for (qsizetype at = 0; at < links.size(); at += 3)
            links[at].savedAt = now.addDays(-100 - at);
        LinkStore& store = f.open(links);
        store.byTitle();
        const QByteArray folded = LinkSearchText::foldQuery(query);
        SectionRows rows(store);
        rows.rebuild(section, sort, folded, now);
        std::vector<qsizetype> shown = rows.rows();
        quint64 seen = store.revision();
        QStringList faults;
        std::vector<SectionRows::Edit> last;
        QObject::connect(&store, &LinkStore::linksChanged, &store, [&] {
            const LinkChanges& changes = store.changes();
            changes.take(
                seen, store.revision(),
                [&] {
                    last = rows.follow(changes, now);
                    for (qsizetype& at : shown)
                        at += changes.addedFront();
                    for (const SectionRows::Edit& edit : last) {
                        const bool inside =
                            edit.row >= 0 && size_t(edit.row) <= shown.size() &&
                            (edit.kind == SectionRows::Edit::Kind::Insert || size_t(edit.row) < shown.size());
                        if (!inside) {
                            faults << QStringLiteral("row %1 of %2").arg(edit.row).arg(shown.size());
                            return true;
                        }
                        if (edit.kind == SectionRows::Edit::Kind::Insert)
                            shown.insert(shown.begin() + edit.row, edit.position);
                        else if (shown[size_t(edit.row)] != edit.position)
                            faults << QStringLiteral("row %1 is not the link told").arg(edit.row);
                        else if (edit.kind == SectionRows::Edit::Kind::Remove)
                            shown.erase(shown.begin() + edit.row);
                    }
                    return true;
                },
                [&] {
                    rows.rebuild(section, sort, folded, now);
                    shown = rows.rows();
                });
        });
        RandomEdits edits(store, now, 3);
        for (int step = 0; step < 80; ++step) {
            edits.step();
            QCOMPARE(faults, QStringList());
            QCOMPARE(shown, rows.rows());
            SectionRows fresh(store);
            fresh.rebuild(section, sort, folded, now);
            QCOMPARE(rows.members(), fresh.members());
            QCOMPARE(rows.rows(), fresh.rows());
        }
        // A note, which neither the order nor the search reads, changes a row in place.
        if (shown.empty())
            return;
        const int middle = int(shown.size() / 2);
        const qsizetype position = shown[size_t(middle)];
        store.change([&](LinkStore::Edit& edit) {
            edit.edit(store.links().at(position).id, [](SavedLink& link) { link.note = QStringLiteral("a note"); });
        });
        QCOMPARE(last.size(), size_t(1));
        QCOMPARE(int(last.front().kind), int(SectionRows::Edit::Kind::Change));
        QCOMPARE(last.front().row, middle);
    }

    // The napping count follows the same strict 90-day rule over the list it is given.
    void nappingCount()
    {
        LibraryFixture f;
        f.open(library(f));
        const QDateTime now = f.h.clock.now();
        const LibrarySection all = LibrarySection::fixed(Kind::All);
        QCOMPARE(SectionLinks::nappingCount(SectionLinks::links(f.store(), all, {}, "newest", now), now), 1);
        QCOMPARE(SectionLinks::nappingCount(SectionLinks::links(f.store(), all, {}, "newest", now.addSecs(1)),
                                            now.addSecs(1)),
                 2);
        QCOMPARE(SectionLinks::nappingCount(SectionLinks::links(f.store(), all, "zzz", "newest", now), now), 0);
    }
};

QTEST_GUILESS_MAIN(TestSectionLinks)
#include "TestSectionLinks.moc"
