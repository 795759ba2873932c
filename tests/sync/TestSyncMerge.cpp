#include "base/Defaults.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"
#include "support/FakeScheduler.h"
#include "support/RecordingSyncNotifier.h"
#include "support/TestDirs.h"
#include "sync/SyncClock.h"
#include "sync/SyncLinkIndex.h"
#include "sync/SyncMerge.h"
#include "sync/SyncedSettings.h"

#include <QFile>
#include <QTest>
#include <memory>

namespace {

QDateTime at(const char* hhmm)
{
    return QDateTime::fromString(QStringLiteral("2026-01-10T%1:00Z").arg(hhmm), Qt::ISODate);
}

// Fixed ids per letter, so rows can name links by their title's first letter.
QUuid idOf(QChar letter)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(letter));
}

SavedLink makeLink(const QString& title, const char* saved, std::optional<const char*> updated = std::nullopt)
{
    SavedLink l = SavedLink::make("https://" + title.left(1) + ".example/", title, "Inbox", at(saved));
    l.id = idOf(title.at(0));
    if (updated)
        l.updatedAt = at(*updated);
    return l;
}

// The library every row starts from (saved 12:00, 11:00, 09:00), with D deleted here at 13:00.
QList<SavedLink> library()
{
    return {makeLink("A", "12:00", "12:30"), makeLink("B", "11:00"), makeLink("C", "09:00", "09:00")};
}

// One store over its own data folder, with the real settings clock.
struct Harness
{
    TestDir dir;
    FakeClock clock{at("14:00")};
    FakeScheduler scheduler{clock};
    Defaults defaults;
    SyncClock syncClock{defaults, clock, scheduler};
    RecordingSyncNotifier sync;
    std::unique_ptr<LinkStore> store;
    int settingsQueued = 0;

    explicit Harness(const QList<SavedLink>& links = library())
    {
        dir.write("links.json", LibraryCodec().encodeLinks(links));
        dir.write("sync-state.json", LibraryCodec::encodeTombstones({{SavedLink::idText(idOf('D')), at("13:00")}}));
        syncClock.setQueue([this] { ++settingsQueued; });
        store = std::make_unique<LinkStore>(LinkStore::Services{defaults, clock, scheduler, dir.path(), &syncClock});
        sync.follow(*store);
        store->start();
        // Whatever the store did at start is not the merge's doing.
        QFile::remove(dir.file("links.json"));
        sync.calls.clear();
    }
    bool wroteLibrary() const { return QFile::exists(dir.file("links.json")); }
    QStringList titles() const
    {
        QStringList out;
        for (const SavedLink& l : store->links())
            out.append(l.title);
        return out;
    }
};

SyncedSettings someSettings(const QDateTime& changedAt)
{
    SyncedSettings s;
    s.customFolders = {"Cooking"};
    s.folderRenames = {{"Dev", "Code"}};
    s.deletedBuiltIns = {"News"};
    s.folderNotes = {{"Cooking", "recipes"}};
    s.siteMoves = {{"a.example", {"Cooking"}}};
    s.importedFolders = {{"Chrome", {"Bar"}}};
    s.avoidFolders = {"Misc"};
    s.folderColors = {{"Cooking", "peach"}};
    s.changedAt = changedAt;
    return s;
}

} // namespace

class TestSyncMerge : public QObject
{
    Q_OBJECT
private slots:
    // Received links and deletions merge by change time, deletion records block older copies, new links land
    // by their saved time, and whatever the merge writes is neither stamped nor reported back.
    void links_data()
    {
        QTest::addColumn<QList<SavedLink>>("received");
        QTest::addColumn<QList<QUuid>>("deletions");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QUuid>>("newerHere");
        QTest::addColumn<bool>("written");
        const QList<SavedLink> none;
        const QList<QUuid> noIds;
        QTest::newRow("newer replaces in place") << QList<SavedLink>{makeLink("A2", "12:00", "12:31")} << noIds
                                                 << QStringList{"A2", "B", "C"} << noIds << true;
        QTest::newRow("tie, other content: received wins") << QList<SavedLink>{makeLink("A2", "12:00", "12:30")}
                                                           << noIds << QStringList{"A2", "B", "C"} << noIds << true;
        QTest::newRow("tie against savedAt of an unstamped link")
            << QList<SavedLink>{makeLink("B2", "11:00")} << noIds << QStringList{"A", "B2", "C"} << noIds << true;
        QTest::newRow("older: kept here, sent back") << QList<SavedLink>{makeLink("A2", "12:00", "12:29")} << noIds
                                                     << QStringList{"A", "B", "C"} << QList<QUuid>{idOf('A')} << false;
        QTest::newRow("identical: nothing happens")
            << QList<SavedLink>{library().first()} << noIds << QStringList{"A", "B", "C"} << noIds << false;
        QTest::newRow("deleted here at that time: ignored") << QList<SavedLink>{makeLink("D", "08:00", "13:00")}
                                                            << noIds << QStringList{"A", "B", "C"} << noIds << false;
        QTest::newRow("changed after the deletion: back") << QList<SavedLink>{makeLink("D", "08:00", "13:01")} << noIds
                                                          << QStringList{"A", "B", "C", "D"} << noIds << true;
        QTest::newRow("new, saved between")
            << QList<SavedLink>{makeLink("E", "10:00")} << noIds << QStringList{"A", "B", "E", "C"} << noIds << true;
        QTest::newRow("new, saved with A: after A")
            << QList<SavedLink>{makeLink("E", "12:00")} << noIds << QStringList{"A", "E", "B", "C"} << noIds << true;
        QTest::newRow("new, newest") << QList<SavedLink>{makeLink("E", "13:00")} << noIds
                                     << QStringList{"E", "A", "B", "C"} << noIds << true;
        QTest::newRow("new, oldest") << QList<SavedLink>{makeLink("E", "08:00")} << noIds
                                     << QStringList{"A", "B", "C", "E"} << noIds << true;
        QTest::newRow("several new: by saved time, ties as received")
            << QList<SavedLink>{makeLink("F", "12:00"), makeLink("E", "12:00")} << noIds
            << QStringList{"A", "F", "E", "B", "C"} << noIds << true;
        QTest::newRow("several new, the newest last")
            << QList<SavedLink>{makeLink("E", "10:00"), makeLink("F", "13:00")} << noIds
            << QStringList{"F", "A", "B", "E", "C"} << noIds << true;
        QTest::newRow("several new, one with no valid saved time: it goes last")
            << QList<SavedLink>{makeLink("E", "no time"), makeLink("F", "10:00")} << noIds
            << QStringList{"A", "B", "F", "C", "E"} << noIds << true;
        QTest::newRow("new twice in one batch: the later change")
            << QList<SavedLink>{makeLink("E", "10:00", "10:30"), makeLink("E2", "10:00", "10:40")} << noIds
            << QStringList{"A", "B", "E2", "C"} << noIds << true;
        QTest::newRow("new twice in one batch, older second: sent back")
            << QList<SavedLink>{makeLink("E2", "10:00", "10:40"), makeLink("E", "10:00", "10:30")} << noIds
            << QStringList{"A", "B", "E2", "C"} << QList<QUuid>{idOf('E')} << true;
        QTest::newRow("new and deleted in one batch")
            << QList<SavedLink>{makeLink("E", "10:00")} << QList<QUuid>{idOf('E')} << QStringList{"A", "B", "C"}
            << noIds << true;
        QTest::newRow("deletion of a link edited here later")
            << none << QList<QUuid>{idOf('A')} << QStringList{"B", "C"} << noIds << true;
        QTest::newRow("deletion of an unknown link")
            << none << QList<QUuid>{idOf('E')} << QStringList{"A", "B", "C"} << noIds << false;
    }
    void links()
    {
        QFETCH(QList<SavedLink>, received);
        QFETCH(QList<QUuid>, deletions);
        QFETCH(QStringList, titles);
        QFETCH(QList<QUuid>, newerHere);
        QFETCH(bool, written);
        Harness h;
        h.clock.advance(std::chrono::hours(1));

        QCOMPARE(SyncMerge::apply(*h.store, received, deletions), newerHere);
        QCOMPARE(h.titles(), titles);
        QCOMPARE(h.wroteLibrary(), written);
        // Received records are not stamped, not reported, and leave no deletion record.
        for (const SavedLink& r : received) {
            for (const SavedLink& l : h.store->links()) {
                if (l.title == r.title)
                    QCOMPARE(l, r);
            }
        }
        for (const auto& call : h.sync.calls) {
            QVERIFY(call.saved.isEmpty());
            QVERIFY(call.deleted.isEmpty());
        }
        QCOMPARE(h.store->tombstones().keys(), QStringList{SavedLink::idText(idOf('D'))});
        QCOMPARE(h.settingsQueued, 0);
    }

    // A received link's folder takes its name's normal form, and the link is written as it then stands: not
    // reported back by that write nor by a later one that compares every link.
    void receivedFolderTakesItsNormalForm_data()
    {
        QTest::addColumn<QList<SavedLink>>("received");
        const auto inFolder = [](SavedLink l, const QString& folder) {
            l.folder = folder;
            return l;
        };
        const QString decomposed = QStringLiteral("Cafe\u0301");
        QTest::newRow("new link") << QList<SavedLink>{inFolder(makeLink("E", "10:00"), decomposed)};
        QTest::newRow("newer copy of a link here")
            << QList<SavedLink>{inFolder(makeLink("A2", "12:00", "12:31"), decomposed)};
        QTest::newRow("several, one already in normal form")
            << QList<SavedLink>{inFolder(makeLink("E", "10:00"), decomposed),
                                inFolder(makeLink("B2", "11:00", "11:30"), QStringLiteral("Caf\u00e9")),
                                inFolder(makeLink("F", "08:00"), decomposed + "s")};
    }
    void receivedFolderTakesItsNormalForm()
    {
        QFETCH(QList<SavedLink>, received);
        Harness h;
        h.clock.advance(std::chrono::hours(1));

        QCOMPARE(SyncMerge::apply(*h.store, received, {}), QList<QUuid>());
        for (const SavedLink& r : received) {
            const auto here = std::find_if(h.store->links().cbegin(), h.store->links().cend(),
                                           [&r](const SavedLink& l) { return l.id == r.id; });
            QVERIFY(here != h.store->links().cend());
            SavedLink expected = r;
            expected.folder = r.folder.normalized(QString::NormalizationForm_C);
            QCOMPARE(*here, expected);
        }
        // Taking C out makes the write compare every link with what was last written.
        h.store->change([](LibraryEdit& edit) {
            edit.removeIf([](const SavedLink& l) { return l.id == idOf('C'); });
            return true;
        });
        for (const auto& call : h.sync.calls)
            QVERIFY(call.saved.isEmpty());
        QCOMPARE(h.sync.calls.last().deleted, QList<QUuid>{idOf('C')});
    }

    // One index lasts over many received batches: links moved by a merge's insert or by a change made here in
    // between are still found where they are now.
    void indexLastsOverBatches()
    {
        Harness h;
        SyncLinkIndex index;
        QCOMPARE(SyncMerge::apply(*h.store, index, {makeLink("A2", "12:00", "12:31")}, {}), QList<QUuid>());
        h.store->change([](LibraryEdit& edit) { edit.prepend(makeLink("Z", "13:30")); });
        // Where B stood before Z came, A2 now stands, changed later than B2: a stale table would keep B here.
        QCOMPARE(SyncMerge::apply(*h.store, index, {makeLink("B2", "11:00", "11:30")}, {}), QList<QUuid>());
        QCOMPARE(SyncMerge::apply(*h.store, index, {makeLink("E", "10:00"), makeLink("C2", "09:00", "09:30")}, {}),
                 QList<QUuid>());
        QCOMPARE(SyncMerge::apply(*h.store, index, {makeLink("A3", "12:00", "12:00")}, {}), QList<QUuid>{idOf('A')});
        QCOMPARE(h.titles(), (QStringList{"Z", "A2", "B2", "E", "C2"}));
        QCOMPARE(index.find(*h.store, idOf('C'))->title, QStringLiteral("C2"));
    }

    // Links asked for in the list's order are found one after the other; of two links with one id the first is
    // the one, whatever was asked for before it, and a list changed since is looked at afresh.
    void indexFindsTheFirstOfOneId_data()
    {
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QList<qsizetype>>("found");
        QTest::newRow("in order") << "ABC"
                                  << "ABC" << QList<qsizetype>{0, 1, 2};
        QTest::newRow("out of order") << "ABC"
                                      << "CAB" << QList<qsizetype>{2, 0, 1};
        QTest::newRow("one id twice") << "ABA"
                                      << "BAA" << QList<qsizetype>{1, 0, 0};
        QTest::newRow("unknown") << "AB"
                                 << "AFB" << QList<qsizetype>{0, -1, 1};
    }
    void indexFindsTheFirstOfOneId()
    {
        QFETCH(QString, titles);
        QFETCH(QString, asked);
        QFETCH(QList<qsizetype>, found);
        QList<SavedLink> links;
        for (const QChar letter : titles)
            links.append(makeLink(QString(letter) + QString::number(links.size()), "12:00"));
        Harness h(links);
        SyncLinkIndex index;
        for (qsizetype i = 0; i < asked.size(); ++i)
            QCOMPARE(index.position(*h.store, idOf(asked.at(i))), found.at(i));
        // The same links one place further on, after a link put in front.
        h.store->change([](LibraryEdit& edit) { edit.prepend(makeLink("E", "13:30")); });
        for (qsizetype i = 0; i < asked.size(); ++i)
            QCOMPARE(index.position(*h.store, idOf(asked.at(i))), found.at(i) < 0 ? -1 : found.at(i) + 1);
    }

    // A received settings record replaces all eight settings only when it is newer, or as new and different;
    // applying it moves the clock to the received time and sends nothing back.
    void settings_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("localTime");
        QTest::addColumn<QDateTime>("receivedTime");
        QTest::addColumn<bool>("sameContent");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("applied");
        const std::optional<QDateTime> local = at("12:00");
        QTest::newRow("older") << local << at("11:59") << false << false << false;
        QTest::newRow("same time, same content") << local << at("12:00") << true << true << false;
        QTest::newRow("same time, other content") << local << at("12:00") << false << true << true;
        QTest::newRow("newer") << local << at("12:01") << false << true << true;
        QTest::newRow("never changed here") << std::optional<QDateTime>() << at("00:00") << false << true << true;
    }
    void settings()
    {
        QFETCH(std::optional<QDateTime>, localTime);
        QFETCH(QDateTime, receivedTime);
        QFETCH(bool, sameContent);
        QFETCH(bool, answer);
        QFETCH(bool, applied);
        Harness h;
        if (localTime)
            h.syncClock.set(*localTime);
        const SyncedSettings before = SyncMerge::settings(*h.store);
        const SyncedSettings received = sameContent ? SyncedSettings{before} : someSettings(receivedTime);
        SyncedSettings sent = received;
        sent.changedAt = receivedTime;

        QCOMPARE(SyncMerge::apply(*h.store, sent), answer);
        h.scheduler.runDue();
        const SyncedSettings after = SyncMerge::settings(*h.store);
        if (applied) {
            QCOMPARE(after, sent);
            QCOMPARE(h.store->folderColors().all(), sent.folderColors);
            QCOMPARE(h.defaults.value("avoidFolders").toStringList(), QStringList{"Misc"});
        } else {
            QCOMPARE(after, before);
        }
        QCOMPARE(h.settingsQueued, 0);
        QVERIFY(!h.syncClock.paused());
    }

    // The snapshot sent out is the store's settings and colours at this moment, with the clock's time.
    void snapshotFollowsLocalEdits()
    {
        Harness h;
        QCOMPARE(SyncMerge::settings(*h.store), SyncedSettings());
        h.store->folderSettings().setAvoidFolders({"Misc"});
        h.store->folderColors().set(FolderColor::Mint, "Dev");
        const SyncedSettings s = SyncMerge::settings(*h.store);
        QCOMPARE(s.avoidFolders, QStringList{"Misc"});
        QCOMPARE(s.folderColors.value("Dev"), QStringLiteral("mint"));
        QCOMPARE(s.changedAt, at("14:00"));
        h.scheduler.runDue();
        QCOMPARE(h.settingsQueued, 2);
    }
};

QTEST_GUILESS_MAIN(TestSyncMerge)
#include "TestSyncMerge.moc"
