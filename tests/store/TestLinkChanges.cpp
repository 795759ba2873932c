#include "store/LibraryFiles.h"
#include "store/LinkChanges.h"
#include "store/LinkSearchText.h"
#include "store/LinkSortKeys.h"
#include "store/LinkStore.h"
#include "support/RandomEdits.h"
#include "support/StoreHarness.h"

#include <QCollator>
#include <QTest>
#include <numeric>
#include <random>

namespace {

// A copy of the list kept only from the store's change descriptions.
struct Follower
{
    const LinkStore& store;
    QList<SavedLink> copy = store.links();
    quint64 seen = store.revision();
    int rebuilt = 0;
    QStringList faults;

    void heard()
    {
        const LinkChanges& changes = store.changes();
        switch (changes.step(seen, store.revision())) {
        case LinkChanges::Step::Skip:
            return;
        case LinkChanges::Step::Rebuild:
            ++rebuilt;
            copy = store.links();
            return;
        case LinkChanges::Step::Apply:
            break;
        }
        const QList<SavedLink>& links = store.links();
        for (qsizetype at = changes.addedFront() - 1; at >= 0; --at)
            copy.prepend(links.at(at));
        for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at)
            copy.append(links.at(at));
        for (const LinkChanges::Edited& edited : changes.edited()) {
            if (!(copy.at(edited.position) == edited.before))
                faults << QStringLiteral("the value before at %1 is not the one kept").arg(edited.position);
            copy[edited.position] = links.at(edited.position);
        }
    }
};

// Positions by title as a stable sort of the collation keys orders them.
LinkSortKeys::Positions titleOrder(const QList<SavedLink>& links)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    LinkSortKeys::Positions order(size_t(links.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return collator.sortKey(links.at(a).title).compare(collator.sortKey(links.at(b).title)) < 0;
    });
    return order;
}

// Titles that share long beginnings and differ late, some equal to others by the collation (case), some by
// accents or numbers only.
QStringList longShared()
{
    const QString stem = QStringLiteral("How to build a small wooden garden shed from reclaimed pallets, part ");
    return {stem + "10", stem + "9", stem + "9 ", stem + "IX", stem + "ix", stem + "ïx", stem + "10",
            stem,        stem + "a", stem + "A",  stem + "b",  "How to",    "how to",    stem + "09"};
}

// The store of a small library, started with the work it sends off its thread held back in `held`.
LinkStore& startHeld(StoreHarness& h, std::vector<std::function<void()>>& held)
{
    h.background = [&held](std::function<void()> task) { held.push_back(std::move(task)); };
    h.writeLinks(RandomEdits::library(40, h.clock.now(), 5));
    h.store = std::make_unique<LinkStore>(h.services());
    h.store->start();
    return *h.store;
}

// Pairs among the first positions whose comparison by the kept order disagrees with the collation keys.
QStringList comparisonFaults(const LinkSortKeys& keys, const QList<SavedLink>& links)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto sign = [](int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; };
    QStringList faults;
    for (qsizetype a = 0; a < links.size(); ++a) {
        for (qsizetype b = 0; b < links.size(); ++b) {
            const int expected = sign(collator.sortKey(links.at(a).title).compare(collator.sortKey(links.at(b).title)));
            if (sign(keys.compareTitles(a, b)) != expected || keys.sameTitle(a, b) != (expected == 0))
                faults << QStringLiteral("%1 / %2").arg(links.at(a).title, links.at(b).title);
        }
    }
    return faults;
}

// Neighbours along `expected` (the order by title) that `compare` (below 0, 0 or above 0) orders otherwise than
// the collation.
template <class Compare>
QStringList neighbourFaults(const Compare& compare, const QList<SavedLink>& links,
                            const LinkSortKeys::Positions& expected)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList faults;
    for (size_t at = 1; at < expected.size(); ++at) {
        const qsizetype a = expected[at - 1];
        const qsizetype b = expected[at];
        const bool same = collator.sortKey(links.at(a).title).compare(collator.sortKey(links.at(b).title)) == 0;
        const auto sign = [](int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; };
        if (sign(compare(a, b)) != (same ? 0 : -1) || sign(compare(b, a)) != (same ? 0 : 1))
            faults << QStringLiteral("%1 / %2").arg(links.at(a).title, links.at(b).title);
    }
    return faults;
}

// The folder names as a walk over every link finds them.
QStringList folderNamesOf(const QList<SavedLink>& links)
{
    QSet<QString> names;
    for (const SavedLink& link : links) {
        if (!link.archivedAt && link.folder != SavedLink::kInbox)
            names.insert(link.folder);
    }
    return LinkStore::orderFolderNames(names);
}

} // namespace

class TestLinkChanges : public QObject
{
    Q_OBJECT
private slots:
    // A copy that follows only the descriptions of each change stays the list, whatever the change (links
    // saved, imported, removed, edited alone and in bulk, filed in bursts, changed by a follower while the
    // others are still being told); most changes are followed without a rebuild. The search texts, the
    // order by title and the folder names follow the same way, and every write puts exactly the list in memory on disk.
    void followersStayTheList_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("writes on the main thread") << false;
        QTest::newRow("writes in the background") << true;
    }
    void followersStayTheList()
    {
        QFETCH(bool, background);
        StoreHarness h;
        h.writeLinks(RandomEdits::library(40, h.clock.now(), 5));
        LinkStore::Services services = h.services();
        services.writeInBackground = background;
        h.store = std::make_unique<LinkStore>(services);
        LinkStore& store = *h.store;
        store.start();
        store.searchText();
        store.byTitle();
        Follower before{store, store.links(), store.revision(), 0, {}};
        QObject::connect(&store, &LinkStore::linksChanged, &store, [&before] { before.heard(); });
        RandomEdits edits(store, h.clock.now(), 5);
        Follower after{store, store.links(), store.revision(), 0, {}};
        QObject::connect(&store, &LinkStore::linksChanged, &store, [&after] { after.heard(); });
        for (int step = 0; step < 300; ++step) {
            edits.step();
            for (const Follower* follower : {&before, &after}) {
                QCOMPARE(follower->faults, QStringList());
                QCOMPARE(follower->copy, store.links());
            }
            // Asked for now and then, so that some tables follow several changes at once; some without waiting,
            // which answers none while the next table is made off this thread, changes heard meanwhile following.
            const auto sameText = [&store](const std::shared_ptr<const LinkSearchText>& table) {
                QCOMPARE(table->size(), store.links().size());
                for (qsizetype at = 0; at < table->size(); ++at)
                    QCOMPARE(table->textOf(at), LinkSearchText::fold(store.links().at(at)));
            };
            if (step % 5 == 2) {
                if (const std::shared_ptr<const LinkSearchText> table = store.searchTextIfMade())
                    sameText(table);
            } else if (step % 3 != 1) {
                sameText(store.searchText());
            }
            QCOMPARE(store.byTitle(), titleOrder(store.links()));
            QCOMPARE(store.folderNames(), folderNamesOf(store.links()));
            if (step % 10 == 0) {
                bool done = false;
                store.afterWrite([&done](bool) { done = true; });
                QTRY_VERIFY(done);
                QCOMPARE(LibraryFiles(h.dir.path()).readLinks(), std::optional(store.links()));
            }
        }
        QVERIFY2(before.rebuilt < 100, qPrintable(QString::number(before.rebuilt)));
    }

    // A search finds the folded query within one field, whatever the case: the tray's search looks in the
    // title and the address, the library's in the summary too, agents' in the note too; no match runs from one
    // field into the next. A search through a whole table answers as each link's text does alone.
    void holds_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("held");
        QTest::newRow("empty") << "" << 2 << true;
        QTest::newRow("title, either case") << "rUST" << 2 << true;
        QTest::newRow("accented capitals") << "CAFÉ" << 2 << true;
        QTest::newRow("address") << "EXAMPLE.ORG/P" << 2 << true;
        QTest::newRow("summary left out of the tray") << "summary" << 2 << false;
        QTest::newRow("summary in the library") << "SUMMARY" << 3 << true;
        QTest::newRow("note left out of the library") << "private" << 3 << false;
        QTest::newRow("note for agents") << "PRIVATE" << 4 << true;
        QTest::newRow("not across fields") << "caféhttps" << 4 << false;
        QTest::newRow("not across links") << "noteother" << 4 << false;
        QTest::newRow("a NUL character") << QString(QChar(0)) + "x" << 3 << true;
        QTest::newRow("not found") << "zebra" << 4 << false;
        QTest::newRow("wide characters") << "𝐀𝐁" << 3 << true;
    }
    void holds()
    {
        QFETCH(QString, query);
        QFETCH(int, fields);
        QFETCH(bool, held);
        SavedLink link =
            SavedLink::make("https://example.org/path", "Rust Café", "Dev", QDateTime::currentDateTimeUtc());
        link.summary = QStringLiteral("A summary with ") + QChar(0) + QStringLiteral("X and 𝐀𝐁");
        link.note = QStringLiteral("A private note");
        const auto searched = LinkSearchText::Fields(fields);
        const QByteArray folded = LinkSearchText::foldQuery(query);
        QCOMPARE(LinkSearchText::holds(link, folded, searched), held);
        QByteArray scratch("left over from another link");
        QCOMPARE(LinkSearchText::holds(link, folded, searched, scratch), held);
        // The same answer as the case-insensitive search of each field.
        const bool plain = link.title.contains(query, Qt::CaseInsensitive) ||
                           link.url.contains(query, Qt::CaseInsensitive) ||
                           (fields >= 3 && link.summary->contains(query, Qt::CaseInsensitive)) ||
                           (fields >= 4 && link.note->contains(query, Qt::CaseInsensitive));
        QCOMPARE(held, plain);
        // Between links that hold nothing of it; the first and the last link of the block.
        const SavedLink other = SavedLink::make("https://other.net", "Other", "Dev", QDateTime::currentDateTimeUtc());
        const LinkSearchText table({link, other, other, link});
        const std::vector<qsizetype> expected = query.isEmpty()
                                                    ? std::vector<qsizetype>{0, 1, 2, 3}
                                                    : (held ? std::vector<qsizetype>{0, 3} : std::vector<qsizetype>{});
        QCOMPARE(table.matching(folded, searched), expected);
        QCOMPARE(LinkSearchText::matchingUnfolded({link, other, other, link}, {0, 1, 2, 3}, folded, searched),
                 expected);
    }

    // A search through a whole table finds the links whose own text holds the query, whether its bytes are
    // common or rare, matches come every few bytes or seldom, and whatever the link before held.
    void tableFindsWhatEachLinkHolds_data()
    {
        QTest::addColumn<QString>("query");
        for (const char* query : {"e", "s", "ht", "the", "notes", "straße", "ß", "é n", ".", "zq", "https://"})
            QTest::newRow(query) << QString::fromUtf8(query);
    }
    void tableFindsWhatEachLinkHolds()
    {
        QFETCH(QString, query);
        static const QList<SavedLink> links = RandomEdits::library(3'000, QDateTime::currentDateTimeUtc(), 11);
        static const LinkSearchText table(links);
        const QByteArray folded = LinkSearchText::foldQuery(query);
        for (const auto fields : {LinkSearchText::Fields::TitleAndAddress, LinkSearchText::Fields::All}) {
            std::vector<qsizetype> expected;
            for (qsizetype at = 0; at < table.size(); ++at) {
                if (LinkSearchText::holds(table.textOf(at), folded, fields))
                    expected.push_back(at);
            }
            QCOMPARE(table.matching(folded, fields), expected);
            // Without the table, folding each link as it is looked at; only the candidates, in their order.
            std::vector<qsizetype> candidates(size_t(links.size()));
            std::iota(candidates.rbegin(), candidates.rend(), qsizetype(0));
            std::erase_if(candidates, [](qsizetype at) { return at % 3 == 1; });
            std::vector<qsizetype> reversed;
            for (auto at = expected.rbegin(); at != expected.rend(); ++at) {
                if (*at % 3 != 1)
                    reversed.push_back(*at);
            }
            QCOMPARE(LinkSearchText::matchingUnfolded(links, candidates, folded, fields), reversed);
        }
    }

    // A large table is searched in parts on several threads: the marks are those of the search in one pass,
    // whatever the query matches (most links, a few, none, every one). So are the links searched in parts
    // without a table.
    void partsMarkAsOnePass_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("most links") << "e";
        QTest::newRow("a few") << "straße notes";
        QTest::newRow("none") << "zebra";
        QTest::newRow("empty") << "";
    }
    void partsMarkAsOnePass()
    {
        QFETCH(QString, query);
        static const QList<SavedLink> links = RandomEdits::library(70'000, QDateTime::currentDateTimeUtc(), 9);
        static const LinkSearchText table(links);
        std::vector<qsizetype> all(size_t(links.size()));
        std::iota(all.begin(), all.end(), qsizetype(0));
        const QByteArray folded = LinkSearchText::foldQuery(query);
        for (const auto fields : {LinkSearchText::Fields::TitleAndAddress, LinkSearchText::Fields::Library}) {
            const std::vector<char> marks = table.marks(folded, fields);
            std::vector<char> expected(size_t(table.size()), char(0));
            for (const qsizetype at : table.matching(folded, fields))
                expected[size_t(at)] = 1;
            QCOMPARE(marks, expected);
            QCOMPARE(LinkSearchText::matchingUnfolded(links, all, folded, fields), table.matching(folded, fields));
        }
    }

    // The order by title is the locale's collation of the titles, links with equal titles in library order,
    // whether the pool's threads make the keys in parts or a sort that cannot wait makes them all itself; a
    // long list is made in parts and merged.
    void titleOrderIsTheCollation_data()
    {
        const QStringList awkward = {"éclair", "Eclair",     "eclair",  "Zebra",  "zebra", "item 10", "item 9",
                                     "Item 2", "\"Quoted\"", "(paren)", "_under", "",      "",        "Ärger",
                                     "apple",  "Apple",      "über",    "Uber",   "ß",     "ss",      "a10b",
                                     "a9b",    "  spaced",   "中文",    "Ωmega",  "10",    "9"};
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("copies");
        QTest::newRow("accents, case, digits, punctuation, empty") << "en_US" << awkward << 1;
        QTest::newRow("Swedish: å ä ö after z") << "sv_SE" << QStringList{"ö", "z", "å", "a", "ä", "o", "Å"} << 1;
        QTest::newRow("C: code points, case kept")
            << "C" << QStringList{"b", "B", "a", "A", "é", "e", "10", "9", "", "Zebra", "apple"} << 1;
        QTest::newRow("equal titles across parts") << "en_US" << awkward << 1'500;
        QTest::newRow("long shared beginnings") << "en_US" << longShared() << 400;
    }
    void titleOrderIsTheCollation()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, titles);
        QFETCH(int, copies);
        const QLocale was;
        QLocale::setDefault(QLocale(locale));
        QList<SavedLink> links;
        for (int copy = 0; copy < copies; ++copy) {
            for (const QString& title : std::as_const(titles))
                links.append(SavedLink::make(QStringLiteral("https://a.example/"), title, "Inbox", {}));
        }
        const LinkSortKeys::Positions expected = titleOrder(links);
        for (const bool onThePool : {true, false}) {
            LinkSortKeys keys(onThePool ? LinkSortKeys::Start() : [](const std::function<void()>&) {});
            keys.prepare(links);
            QCOMPARE(keys.byTitle(links), expected);
            // Made, the order holds no share of the list it was made from.
            QVERIFY(links.isDetached());
            QCOMPARE(comparisonFaults(keys, links.mid(0, titles.size())), QStringList());
        }
        QLocale::setDefault(was);
    }

    // Changes heard while the keys are being made are taken in once they are: the order is that of the list
    // after the last change, whatever the changes were (a list set anew starts the making again).
    void changesWhileMakingAreTakenIn_data()
    {
        QTest::addColumn<QList<QStringList>>("lists");
        const QStringList start = {"b", "d", "a", "c"};
        QTest::newRow("added at the front") << QList<QStringList>{start, {"e", "Ä", "b", "d", "a", "c"}};
        QTest::newRow("retitled") << QList<QStringList>{start, {"b", "z", "a", "c"}, {"b", "z", "a", "0"}};
        QTest::newRow("added, retitled, added") << QList<QStringList>{
            start, {"x", "b", "d", "a", "c"}, {"x", "b", "d", "A", "c"}, {"y", "x", "b", "d", "A", "c"}};
        QTest::newRow("removed") << QList<QStringList>{start, {"b", "x", "c"}, {"w", "b", "x", "c"}};
    }
    void changesWhileMakingAreTakenIn()
    {
        QFETCH(QList<QStringList>, lists);
        std::vector<std::function<void()>> held;
        LinkSortKeys keys([&held](std::function<void()> task) { held.push_back(std::move(task)); });
        QList<SavedLink> links;
        for (const QString& title : lists.first())
            links.append(SavedLink::make(QStringLiteral("https://a.example/"), title, "Inbox", {}));
        keys.prepare(links);
        // The order being made holds no share of the list once it is let go, as the store does before an edit in
        // place, so that the edit copies no link; its titles were taken here, its tasks not begun.
        keys.letGo();
        QVERIFY(links.isDetached());
        quint64 revision = 0;
        for (qsizetype list = 1; list < lists.size(); ++list) {
            // Titles kept where they were are the same links; the rest are new.
            QList<SavedLink> next;
            const QStringList& titles = lists.at(list);
            const qsizetype front = titles.size() - lists.at(list - 1).size();
            for (qsizetype at = 0; at < titles.size(); ++at) {
                if (front >= 0 && at >= front) {
                    next.append(links.at(at - front));
                    next.last().title = titles.at(at);
                } else {
                    next.append(SavedLink::make(QStringLiteral("https://a.example/"), titles.at(at), "Inbox", {}));
                }
            }
            LinkChanges changes;
            changes.begin(revision);
            changes.recordDifference(links, next);
            changes.end(++revision);
            links = next;
            keys.follow(changes, links);
        }
        QCOMPARE(keys.byTitle(links), titleOrder(links));
        // The tasks held back find nothing left to make.
        for (const std::function<void()>& task : held)
            task();
        QCOMPARE(keys.byTitle(links), titleOrder(links));
    }

    // The search text made ahead, off the thread that asks, takes in the changes heard while it was being
    // made: it holds what each link of the list after the last change holds, whether the thread making it ran
    // before the first search or the search found it not begun.
    void searchTextMadeAheadTakesInChanges_data() { changesWhileMakingAreTakenIn_data(); }
    void searchTextMadeAheadTakesInChanges()
    {
        QFETCH(QList<QStringList>, lists);
        for (const bool runFirst : {true, false}) {
            std::vector<std::function<void()>> held;
            LinkSearchText::Follower follower([&held](std::function<void()> task) { held.push_back(std::move(task)); });
            QList<SavedLink> links;
            for (const QString& title : lists.first())
                links.append(SavedLink::make(QStringLiteral("https://a.example/"), title, "Inbox", {}));
            follower.prepare(links);
            // The table being made holds no share of the list once it is let go, as the store does before an
            // edit, so an edit meanwhile copies no link; its texts were taken here, its thread not begun.
            follower.letGo();
            QVERIFY(links.isDetached());
            quint64 revision = 0;
            for (qsizetype list = 1; list < lists.size(); ++list) {
                QList<SavedLink> next;
                const QStringList& titles = lists.at(list);
                const qsizetype front = titles.size() - lists.at(list - 1).size();
                for (qsizetype at = 0; at < titles.size(); ++at) {
                    if (front >= 0 && at >= front) {
                        next.append(links.at(at - front));
                        next.last().title = titles.at(at);
                    } else {
                        next.append(SavedLink::make(QStringLiteral("https://b.example/"), titles.at(at), "Inbox", {}));
                    }
                }
                LinkChanges changes;
                changes.begin(revision);
                changes.recordDifference(links, next);
                changes.end(++revision);
                links = next;
                follower.follow(changes);
            }
            if (runFirst) {
                for (const std::function<void()>& task : held)
                    task();
            }
            const std::shared_ptr<const LinkSearchText> table = follower.table(links);
            QCOMPARE(table->size(), links.size());
            for (qsizetype at = 0; at < links.size(); ++at)
                QCOMPARE(table->textOf(at), LinkSearchText::fold(links.at(at)));
            // A task that runs after the table was taken finds nothing left to make.
            for (const std::function<void()>& task : std::exchange(held, {}))
                task();

            // The next table, after a link is added and another retitled, is made from this one off the thread
            // that asks; it too holds no share of the list while it is made.
            QList<SavedLink> next = links;
            next.prepend(SavedLink::make(QStringLiteral("https://c.example/"), QStringLiteral("Neu"), "Inbox", {}));
            next.last().title = QStringLiteral("Zuletzt");
            LinkChanges changes;
            changes.begin(quint64(lists.size()));
            changes.recordDifference(links, next);
            changes.end(quint64(lists.size()) + 1);
            links = next;
            next = {};
            follower.follow(changes);
            QVERIFY(!follower.tableIfMade(links));
            QVERIFY(links.isDetached());
            for (const std::function<void()>& task : std::exchange(held, {}))
                task();
            const std::shared_ptr<const LinkSearchText> later = follower.tableIfMade(links);
            QVERIFY(later);
            QCOMPARE(later->size(), links.size());
            for (qsizetype at = 0; at < links.size(); ++at)
                QCOMPARE(later->textOf(at), LinkSearchText::fold(links.at(at)));
        }
    }

    // The texts of a large list are taken in parts, by the thread that lets the list go while the table's own
    // thread has not begun: every link's text lands in its place, and the list is the caller's alone after.
    void searchTextTakenInParts()
    {
        std::vector<std::function<void()>> held;
        LinkSearchText::Follower follower([&held](std::function<void()> task) { held.push_back(std::move(task)); });
        QList<SavedLink> links;
        for (int at = 0; at < 40'000; ++at)
            links.append(
                SavedLink::make(QStringLiteral("https://a.example/%1").arg(at), QString::number(at), "Inbox", {}));
        follower.prepare(links);
        QVERIFY(!links.isDetached());
        follower.letGo();
        QVERIFY(links.isDetached());
        const std::shared_ptr<const LinkSearchText> table = follower.table(links);
        QCOMPARE(table->size(), links.size());
        for (qsizetype at = 0; at < links.size(); at += 997)
            QCOMPARE(table->textOf(at), LinkSearchText::fold(links.at(at)));
        QCOMPARE(table->textOf(links.size() - 1), LinkSearchText::fold(links.last()));
        QCOMPARE(table->matching(LinkSearchText::foldQuery(u"39999"), LinkSearchText::Fields::TitleAndAddress),
                 std::vector<qsizetype>{39'999});
    }

    // A library just opened holds no search table until a search asks for one, which would hold its texts a
    // second time; the first search that can look without it answers none and has it made off its thread.
    void searchTableWaitsForTheFirstSearch()
    {
        StoreHarness h;
        std::vector<std::function<void()>> held;
        LinkStore& store = startHeld(h, held);
        for (const std::function<void()>& task : std::exchange(held, {}))
            task();
        QVERIFY(!store.searchTextIfMade());
        QCOMPARE(held.size(), size_t(1));
        held.front()();
        const std::shared_ptr<const LinkSearchText> table = store.searchTextIfMade();
        QVERIFY(table);
        QCOMPARE(table->size(), store.links().size());
        for (qsizetype at = 0; at < table->size(); ++at)
            QCOMPARE(table->textOf(at), LinkSearchText::fold(store.links().at(at)));
        QCOMPARE(store.searchText(), table);
    }

    // The library opens without an order by title, which a window that sorts begins. It shares the list until its
    // titles are taken: the store's edits meanwhile, in place or at the front, copy no link, and the order made is
    // that of the list after them.
    void editsWhileTheOrderIsMadeCopyNoLink()
    {
        StoreHarness h;
        std::vector<std::function<void()>> held;
        LinkStore& store = startHeld(h, held);
        QVERIFY(held.empty());
        store.beginTitleOrder();
        QVERIFY(!held.empty());
        const SavedLink* last = &store.links().last();
        const QUuid id = store.links().at(3).id;
        QVERIFY(store.change([&](LibraryEdit& edit) {
            return edit.edit(id, [](SavedLink& link) { link.title = QStringLiteral("Retitled"); });
        }));
        QCOMPARE(&store.links().last(), last);
        QVERIFY(store.change([&](LibraryEdit& edit) {
            edit.prepend(
                SavedLink::make(QStringLiteral("https://new.example/"), QStringLiteral("Aaa"), "Inbox", h.clock.now()));
        }));
        QCOMPARE(&store.links().last(), last);
        for (const std::function<void()>& task : std::exchange(held, {}))
            task();
        QCOMPARE(store.byTitle(), titleOrder(store.links()));
    }

    // Once made, the order takes in new and retitled links one by one: each lands where the collation puts
    // it, equal titles share their place in library order, and a run of titles crowding one spot still
    // compares right. The order handed out before the changes holds still, for the thread that reads it.
    void titlesTakenInOneByOne_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("retitled");
        QTest::newRow("equal and near titles") << longShared() << longShared() << QStringList{"how to", "HOW TO"};
        QStringList crowding; // each comes just after "a", so they crowd one spot
        for (int length = 40; length > 0; --length)
            crowding << "a" + QString(length, 'z');
        QTest::newRow("crowding one spot") << QStringList{"b", "a", "c"} << crowding << QStringList{"a", "az"};
        QTest::newRow("from empty") << QStringList{} << QStringList{"b", "A", "a", "10", "9"} << QStringList{"9"};
    }
    void titlesTakenInOneByOne()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, added);
        QFETCH(QStringList, retitled);
        QList<SavedLink> links;
        for (const QString& title : std::as_const(start))
            links.append(SavedLink::make(QStringLiteral("https://a.example/"), title, "Inbox", {}));
        LinkSortKeys keys;
        keys.byTitle(links);
        const QList<SavedLink> first = links;
        const std::shared_ptr<const LinkSortKeys::Made> held = keys.shared(links);
        quint64 revision = 0;
        const auto change = [&](const QList<SavedLink>& next) {
            LinkChanges changes;
            changes.begin(revision);
            changes.recordDifference(links, next);
            changes.end(++revision);
            QVERIFY(!changes.whole());
            links = next;
            keys.follow(changes, links);
        };
        for (qsizetype at = 0; at < added.size(); ++at) {
            QList<SavedLink> next = links;
            const SavedLink link = SavedLink::make(QStringLiteral("https://a.example/"), added.at(at), "Inbox", {});
            if (at % 2 == 0)
                next.prepend(link);
            else
                next.append(link);
            change(next);
        }
        for (qsizetype at = 0; at < retitled.size(); ++at) {
            QList<SavedLink> next = links;
            next[(at * 7) % next.size()].title = retitled.at(at);
            change(next);
        }
        QCOMPARE(keys.byTitle(links), titleOrder(links));
        QCOMPARE(comparisonFaults(keys, links), QStringList());
        QCOMPARE(held->order, titleOrder(first));
        for (size_t at = 1; at < held->order.size(); ++at)
            QVERIFY(held->rank[size_t(held->order[at - 1])] <= held->rank[size_t(held->order[at])]);
    }

    // The order by title takes each change in as it comes: after every change of a sequence the order and the
    // comparisons are what a making afresh gives, whether the changes come one at a time or several in one, heard
    // while the order is made or after, in a library of one block or many; the order handed out before holds still.
    void orderFollowsEditSequences_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<bool>("heldAtFirst");
        // One change a letter: f a link put in front, b one added at the end, r a title changed, e a title made
        // equal to another's, m three in front, two at the end and two titles in one change, c a link put in
        // front whose title comes just before the last one's (so their ranks crowd one spot), d a link put in front
        // with a title the library has.
        QTest::newRow("saves in front") << 50 << "ffffffffff" << false;
        QTest::newRow("in front, at the end, retitled") << 50 << "fbrfbebfrm" << false;
        QTest::newRow("changes of many, several blocks") << 6'000 << "mfmrbmefmrr" << false;
        QTest::newRow("heard while the order is made") << 6'000 << "fmrbemfr" << true;
        QTest::newRow("crowding one spot in front") << 10 << "dddd" + QString(60, u'c') + "rbfd" << false;
        QTest::newRow("from empty") << 0 << "fbfrmbe" << false;
    }
    void orderFollowsEditSequences()
    {
        QFETCH(int, size);
        QFETCH(QString, sequence);
        QFETCH(bool, heldAtFirst);
        std::mt19937 random(size + int(sequence.size()));
        // Titles equal but for case, and numbers read as numbers.
        const auto title = [&random] {
            const int n = int(random() % 400);
            return (n % 2 ? QStringLiteral("Title ") : QStringLiteral("title ")) + QString::number(n / 2);
        };
        const auto link = [](const QString& text) {
            return SavedLink::make(QStringLiteral("https://a.example/"), text, "Inbox", {});
        };
        QList<SavedLink> links;
        for (int at = 0; at < size; ++at)
            links.append(link(title()));
        std::vector<std::function<void()>> held;
        LinkSortKeys keys(
            heldAtFirst ? LinkSortKeys::Start([&held](std::function<void()> task) { held.push_back(std::move(task)); })
                        : LinkSortKeys::Start());
        keys.prepare(links);
        const QList<SavedLink> first = links;
        std::shared_ptr<const LinkSortKeys::Made> before;
        if (!heldAtFirst)
            before = keys.shared(links);
        quint64 revision = 0;
        QString crowding(80, u'z');
        for (qsizetype step = 0; step < sequence.size(); ++step) {
            const QChar change = sequence.at(step);
            const qsizetype front = change == u'm' ? 3 : change == u'f' || change == u'c' || change == u'd' ? 1 : 0;
            const qsizetype back = change == u'm' ? 2 : change == u'b' ? 1 : 0;
            const int retitled = change == u'm' ? 2 : change == u'r' || change == u'e' ? 1 : 0;
            QList<SavedLink> next = links;
            for (qsizetype at = 0; at < front; ++at) {
                crowding.chop(1);
                next.prepend(link(change == u'c'   ? u'a' + crowding
                                  : change == u'd' ? links.at(qsizetype(random() % size_t(links.size()))).title
                                                   : title()));
            }
            for (qsizetype at = 0; at < back; ++at)
                next.append(link(title()));
            // Distinct links that were there before, in list order.
            QList<qsizetype> edited;
            while (edited.size() < retitled && !links.isEmpty()) {
                const qsizetype position = front + qsizetype(random() % size_t(links.size()));
                if (!edited.contains(position))
                    edited.append(position);
            }
            std::sort(edited.begin(), edited.end());
            for (const qsizetype position : std::as_const(edited)) {
                next[position].title =
                    change == u'e' ? next.at(qsizetype(random() % size_t(next.size()))).title.toUpper() : title();
            }
            LinkChanges changes;
            changes.begin(revision);
            changes.recordAdded(front, back, next.size());
            for (const qsizetype position : std::as_const(edited))
                changes.recordEdited(position, links.at(position - front));
            changes.end(++revision);
            links = next;
            keys.follow(changes, links);
            if (heldAtFirst && step < sequence.size() / 2)
                continue;
            const LinkSortKeys::Positions expected = titleOrder(links);
            QCOMPARE(keys.byTitle(links), expected);
            const std::shared_ptr<const LinkSortKeys::Made> shared = keys.shared(links);
            QCOMPARE(shared->order, expected);
            QCOMPARE(neighbourFaults([&keys](qsizetype a, qsizetype b) { return keys.compareTitles(a, b); }, links,
                                     expected),
                     QStringList());
            QCOMPARE(neighbourFaults(
                         [&shared](qsizetype a, qsizetype b) {
                             const quint64 ra = shared->rank[size_t(a)];
                             const quint64 rb = shared->rank[size_t(b)];
                             // Read as equal, equal titles compare as unequal.
                             if (shared->sameTitle(a, b))
                                 return 0;
                             return ra < rb ? -1 : 1;
                         },
                         links, expected),
                     QStringList());
        }
        if (before)
            QCOMPARE(before->order, titleOrder(first));
    }
};

QTEST_GUILESS_MAIN(TestLinkChanges)
#include "TestLinkChanges.moc"
