#include "base/Defaults.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/RecordingSyncNotifier.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC); // 2026-01-31T09:05:00Z

// The store with its write step and list edits in reach of the tests.
class OpenStore : public LinkStore
{
public:
    using LinkStore::dropSnapshot;
    using LinkStore::editLink;
    using LinkStore::editLinks;
    using LinkStore::LinkStore;
    using LinkStore::persist;
    using LinkStore::setLinks;
    using LinkStore::setSnapshot;
};

SavedLink link(const QString& title, const QDateTime& savedAt = kStart.addDays(-3))
{
    SavedLink l = SavedLink::make("https://" + title + ".example/", title, "Inbox", savedAt);
    l.updatedAt = savedAt;
    return l;
}

QByteArray linksFile(const QList<SavedLink>& links)
{
    return LibraryCodec::encodeLinks(links);
}

// Links titled "0" to count - 1, saved alike.
QList<SavedLink> numberedLinks(int count)
{
    QList<SavedLink> links;
    for (int i = 0; i < count; ++i)
        links.append(link(QString::number(i)));
    return links;
}

// A data folder with fakes around one store.
struct Harness
{
    TestDir dir;
    FakeClock clock{kStart};
    FakeScheduler scheduler{clock};
    Defaults defaults;
    RecordingSyncNotifier sync;
    std::unique_ptr<OpenStore> store;

    OpenStore& open()
    {
        store = std::make_unique<OpenStore>(LinkStore::Services{defaults, clock, scheduler, dir.path()});
        sync.follow(*store);
        store->start();
        return *store;
    }
    QByteArray file(const QString& name) const { return dir.read(name); }
    bool has(const QString& name) const { return QFile::exists(dir.file(name)); }
    QStringList asideFiles() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    }
};

QList<QUuid> ids(const QList<SavedLink>& links)
{
    QList<QUuid> out;
    for (const SavedLink& l : links)
        out.append(l.id);
    return out;
}

} // namespace

class TestLinkStore : public QObject
{
    Q_OBJECT
private slots:
    // A first run reads nothing and writes nothing; the first new link is written stamped with the write
    // time in whole seconds, reported as saved, and no deletion file appears.
    void firstRunAndFirstLink()
    {
        Harness h;
        OpenStore& store = h.open();
        QVERIFY(store.links().isEmpty());
        QVERIFY(QDir(h.dir.path()).isEmpty());

        const SavedLink first = link("first");
        store.setLinks({first});
        h.clock.set(kStart.addMSecs(750));
        QSignalSpy changed(&store, &LinkStore::linksChanged);
        store.persist();
        QCOMPARE(changed.count(), 1);

        QCOMPARE(store.links().first().updatedAt, kStart);
        QCOMPARE(h.sync.calls.size(), 1);
        QCOMPARE(h.sync.calls[0].saved, QList<QUuid>{first.id});
        QVERIFY(h.sync.calls[0].deleted.isEmpty());
        QVERIFY(!h.has("sync-state.json"));
        QCOMPARE(h.file("links.json"), linksFile(store.links()));
        const auto permissions = QFile(h.dir.file("links.json")).permissions();
        QVERIFY(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(permissions & 0x00ff, QFileDevice::Permissions()); // nothing for group or others
    }

    // A library read back is the list that was written: unknown members are dropped at the next write and
    // a null noFit reads as absent.
    void readBackDropsUnknownMembers()
    {
        Harness h;
        const QByteArray id = "0F8FAD5B-D9CB-469F-A165-70867728950E";
        h.dir.write("links.json", "[{\"id\":\"" + id +
                                      "\",\"url\":\"u\",\"title\":\"t\",\"folder\":\"Dev\","
                                      "\"savedAt\":\"2026-01-30T10:00:00Z\",\"noFit\":null,\"extra\":[1]}]");
        OpenStore& store = h.open();
        QCOMPARE(store.links().size(), 1);
        QVERIFY(!store.links()[0].noFit);
        store.persist();
        QVERIFY(h.sync.calls[0].saved.isEmpty()); // as read, so unchanged
        QVERIFY(!h.file("links.json").contains("extra"));
        QCOMPARE(LibraryCodec::decodeLinks(h.file("links.json")), store.links());
    }

    // The first write after reading reuses the bytes of the links it did not change, and the file it
    // writes is byte for byte the one that encoding every link makes, also when the file read was laid out
    // otherwise.
    void firstWriteKeepsTheWritersBytes()
    {
        Harness h;
        QList<SavedLink> links = {link("a"), link("b"), link("c"), link("d")};
        QByteArray bytes = LibraryCodec::encodeLinks(links);
        const QByteArray id = SavedLink::idText(links[2].id).toLatin1();
        bytes.replace(id, id.toLower()); // a foreign spelling of one link
        h.dir.write("links.json", bytes);
        OpenStore& store = h.open();
        store.editLink(links[1].id, [](SavedLink& l) { l.note = "changed"; });
        store.persist();
        QCOMPARE(h.file("links.json"), LibraryCodec::encodeLinks(store.links()));
    }

    // Every field of a link counts when a write compares the list with what was read or written last: a change
    // to any one of them, also from absent to an empty, zero or false value or within one second, is stamped,
    // reported and written, and a link beside it that shares its texts is not.
    void everyFieldCounts_data()
    {
        QTest::addColumn<QString>("field");
        for (const char* field : {"url", "title", "title and url swapped", "folder", "savedAt",
                                  "savedAt within the second", "openedAt", "note", "empty note", "source", "no source",
                                  "sourceID", "archivedAt", "pin 0", "summary", "noFit true", "noFit absent"})
            QTest::newRow(field) << QString(field);
    }
    void everyFieldCounts()
    {
        QFETCH(QString, field);
        Harness h;
        SavedLink a = link("a");
        a.source = "Firefox";
        a.sourceID = "org.mozilla.firefox";
        a.noFit = false;
        SavedLink b = link("b");
        b.source = "Chrome";
        b.sourceID = "com.google.Chrome";
        h.dir.write("links.json", linksFile({a, b}));
        OpenStore& store = h.open();
        store.editLink(a.id, [&](SavedLink& l) {
            const QHash<QString, std::function<void()>> edits = {
                {"url", [&] { l.url += "x"; }},
                {"title", [&] { l.title = "edited"; }},
                {"title and url swapped", [&] { std::swap(l.title, l.url); }},
                {"folder", [&] { l.folder = "Dev"; }},
                {"savedAt", [&] { l.savedAt = l.savedAt.addSecs(-60); }},
                {"savedAt within the second", [&] { l.savedAt = l.savedAt.addMSecs(1); }},
                {"openedAt", [&] { l.openedAt = kStart; }},
                {"note", [&] { l.note = "n"; }},
                {"empty note", [&] { l.note = QString(); }},
                {"source", [&] { l.source = "Chrome"; }},
                {"no source", [&] { l.source.reset(); }},
                {"sourceID", [&] { l.sourceID = "com.google.Chrome"; }},
                {"archivedAt", [&] { l.archivedAt = kStart; }},
                {"pin 0", [&] { l.pin = 0; }},
                {"summary", [&] { l.summary = "s"; }},
                {"noFit true", [&] { l.noFit = true; }},
                {"noFit absent", [&] { l.noFit.reset(); }},
            };
            edits.value(field)();
        });
        h.clock.advance(std::chrono::hours(1));
        store.persist();
        QCOMPARE(h.sync.calls.last().saved, QList<QUuid>{a.id});
        QCOMPARE(store.find(a.id)->updatedAt, kStart.addSecs(3600));
        QCOMPARE(h.file("links.json"), linksFile(store.links()));
    }

    // Links a write did not change are copied from the file as it was read or last written, and only while
    // their bytes are still there: when another program changed, cut, replaced or removed the file meanwhile,
    // the next write is still exactly the list.
    void unchangedLinksComeOnlyFromAnIntactFile_data()
    {
        QTest::addColumn<QString>("meddling");
        QTest::addColumn<bool>("afterOwnWrite");
        QTest::newRow("a link changed after reading") << "changed" << false;
        QTest::newRow("a link changed after a write") << "changed" << true;
        QTest::newRow("cut short") << "cut" << true;
        QTest::newRow("replaced by another library") << "replaced" << true;
        QTest::newRow("removed") << "removed" << false;
    }
    void unchangedLinksComeOnlyFromAnIntactFile()
    {
        QFETCH(QString, meddling);
        QFETCH(bool, afterOwnWrite);
        Harness h;
        const QList<SavedLink> links = {link("a"), link("b"), link("c")};
        h.dir.write("links.json", linksFile(links));
        OpenStore& store = h.open();
        if (afterOwnWrite) {
            store.editLink(links[0].id, [](SavedLink& l) { l.title = "edited"; });
            store.persist();
        }
        QByteArray bytes = h.file("links.json");
        if (meddling == "changed")
            bytes.replace("https://c.example/", "https://C.example/"); // the same length
        else if (meddling == "cut")
            bytes.chop(bytes.size() / 2);
        else if (meddling == "replaced")
            bytes = linksFile({link("x"), link("y"), link("z")});
        if (meddling == "removed")
            QFile::remove(h.dir.file("links.json"));
        else
            h.dir.write("links.json", bytes);

        store.editLink(links[1].id, [](SavedLink& l) { l.note = "n"; });
        store.persist();
        QCOMPARE(h.file("links.json"), linksFile(store.links()));
    }

    // Deleting a link records one deletion with the write time and writes both files; a following write
    // without changes rewrites only links.json and still tells sync, with two empty lists.
    void deletionRecords()
    {
        Harness h;
        const SavedLink kept = link("kept");
        const SavedLink gone = link("gone");
        h.dir.write("links.json", linksFile({kept, gone}));
        OpenStore& store = h.open();
        QSignalSpy tombstonesChanged(&store, &LinkStore::tombstonesChanged);
        store.editLinks([&](QList<SavedLink>& links) {
            return links.removeIf([&](const SavedLink& l) { return l.id == gone.id; }) > 0;
        });
        h.clock.advance(std::chrono::seconds(10));
        store.persist();

        const Tombstones expected = {{SavedLink::idText(gone.id), kStart.addSecs(10)}};
        QCOMPARE(store.tombstones(), expected);
        QCOMPARE(tombstonesChanged.count(), 1);
        QCOMPARE(h.sync.calls.last().deleted, QList<QUuid>{gone.id});
        QVERIFY(h.sync.calls.last().saved.isEmpty());
        QCOMPARE(LibraryCodec::decodeTombstones(h.file("sync-state.json")), expected);
        QVERIFY(h.file("sync-state.json").contains(SavedLink::idText(gone.id).toLatin1()));

        QFile::remove(h.dir.file("links.json"));
        QFile::remove(h.dir.file("sync-state.json"));
        store.persist();
        QVERIFY(h.has("links.json"));
        QVERIFY(!h.has("sync-state.json"));
        QCOMPARE(h.sync.calls.size(), 2);
        QVERIFY(h.sync.calls.last().saved.isEmpty() && h.sync.calls.last().deleted.isEmpty());
    }

    // A deletion record lives exactly 180 days; the write that drops it rewrites sync-state.json even
    // though nothing else changed.
    void deletionRecordExpiry_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("kept");
        QTest::newRow("exactly 180 days") << qint64(15'552'000'000) << true;
        QTest::newRow("180 days and a fraction") << qint64(15'552'000'900) << true;
        QTest::newRow("a second older") << qint64(15'552'001'000) << false;
    }
    void deletionRecordExpiry()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, kept);
        Harness h;
        const QByteArray original = R"({"0F8FAD5B-D9CB-469F-A165-70867728950E":"2026-01-31T09:05:00Z"})";
        h.dir.write("sync-state.json", original);
        h.clock.set(kStart.addMSecs(ageMs));
        OpenStore& store = h.open();
        QCOMPARE(store.tombstones().size(), 1);
        store.persist();
        QCOMPARE(store.tombstones().size(), kept ? 1 : 0);
        QCOMPARE(h.file("sync-state.json"), kept ? original : QByteArray("{\n}\n"));
    }

    // Stamping looks at everything but updatedAt; reporting to sync looks at everything.
    void stampingAndReporting_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("reported");
        QTest::newRow("field changed") << "title" << true << true;
        QTest::newRow("only updatedAt differs") << "updatedAt" << false << true;
        QTest::newRow("changed and changed back") << "title and back" << false << false;
        QTest::newRow("snapshot set to the edit") << "received" << false << false;
        QTest::newRow("nothing") << "" << false << false;
        QTest::newRow("updatedAt taken away") << "no updatedAt" << false << true;
        QTest::newRow("updatedAt no date") << "invalid updatedAt" << false << true;
        QTest::newRow("same instant, other offset") << "offset" << false << false;
    }
    void stampingAndReporting()
    {
        QFETCH(QString, edit);
        QFETCH(bool, stamped);
        QFETCH(bool, reported);
        Harness h;
        const SavedLink original = link("a");
        h.dir.write("links.json", linksFile({original}));
        OpenStore& store = h.open();
        const QDateTime otherStamp = kStart.addDays(-1);
        store.editLink(original.id, [&](SavedLink& l) {
            if (edit == "title" || edit == "received")
                l.title = "edited";
            if (edit == "updatedAt" || edit == "received")
                l.updatedAt = otherStamp;
            if (edit == "title and back") {
                l.title = "edited";
                l.title = original.title;
            }
            if (edit == "no updatedAt")
                l.updatedAt.reset();
            if (edit == "invalid updatedAt")
                l.updatedAt = QDateTime();
            if (edit == "offset")
                l.updatedAt = l.updatedAt->toOffsetFromUtc(7200);
        });
        if (edit == "received")
            store.setSnapshot(store.links().first());
        h.clock.advance(std::chrono::hours(1));
        store.persist();

        const SavedLink& now = store.links().first();
        const QDateTime expectedStamp =
            stamped ? kStart.addSecs(3600)
                    : (edit == "updatedAt" || edit == "received" ? otherStamp : *original.updatedAt);
        if (edit == "no updatedAt" || edit == "invalid updatedAt")
            QVERIFY(!now.updatedAt); // a date that is no date is held as none
        else
            QCOMPARE(now.updatedAt, expectedStamp);
        QCOMPARE(h.sync.calls.last().saved, reported ? QList<QUuid>{original.id} : QList<QUuid>());
        QVERIFY(h.sync.calls.last().deleted.isEmpty());
    }

    // A new link is stamped whatever it carried, and a link that returns under a deleted id is new again
    // while its deletion record stays.
    void newLinksAreAlwaysStamped()
    {
        Harness h;
        const SavedLink removed = link("removed");
        h.dir.write("links.json", linksFile({removed}));
        OpenStore& store = h.open();
        store.setLinks({});
        store.persist();
        QCOMPARE(store.tombstones().size(), 1);

        h.clock.advance(std::chrono::seconds(5));
        store.setLinks({removed});
        store.persist();
        QCOMPARE(store.links().first().updatedAt, kStart.addSecs(5));
        QCOMPARE(h.sync.calls.last().saved, QList<QUuid>{removed.id});
        QCOMPARE(store.tombstones().value(SavedLink::idText(removed.id)), kStart);
    }

    // A link deleted because another machine deleted it leaves no deletion record and is not reported.
    void droppedSnapshotLeavesNoRecord()
    {
        Harness h;
        const SavedLink a = link("a");
        h.dir.write("links.json", linksFile({a, link("b")}));
        OpenStore& store = h.open();
        store.editLinks([&](QList<SavedLink>& links) {
            return links.removeIf([&](const SavedLink& l) { return l.id == a.id; }) > 0;
        });
        store.dropSnapshot(a.id);
        store.persist();
        QVERIFY(store.tombstones().isEmpty());
        QVERIFY(h.sync.calls.last().deleted.isEmpty());
        QVERIFY(!h.has("sync-state.json"));
    }

    // Of two records with one id, the first is the snapshot: only the second differs from it.
    void repeatedIdFirstWins()
    {
        Harness h;
        const SavedLink first = link("first");
        SavedLink second = link("second");
        second.id = first.id;
        h.dir.write("links.json", linksFile({first, second}));
        OpenStore& store = h.open();
        QCOMPARE(store.links().size(), 2);
        store.persist();
        QCOMPARE(store.links()[0].updatedAt, first.updatedAt);
        QCOMPARE(store.links()[1].updatedAt, kStart);
        QCOMPARE(h.sync.calls.last().saved, QList<QUuid>{first.id});

        // An edit of the first record is measured against the old first record, and so is the second.
        store.setLinks({first, first});
        store.persist();
        store.editLinks([](QList<SavedLink>& links) {
            links[0].title = "edited";
            return true;
        });
        h.clock.advance(std::chrono::seconds(1));
        store.persist();
        QCOMPARE(store.links()[0].updatedAt, kStart.addSecs(1));
        QCOMPARE(store.links()[1].updatedAt, first.updatedAt);
        QCOMPARE(h.sync.calls.last().saved, QList<QUuid>{first.id});
        store.persist();
        QCOMPARE(store.links()[1].updatedAt, kStart.addSecs(1)); // now the edited record is the snapshot
    }

    // A library file that cannot be read leaves the store empty and survives: it is moved aside untouched at
    // start, so that the store can say where it is kept, and the first write writes the new library beside it.
    void unreadableLibraryIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        auto record = [](const QByteArray& members) {
            return "[{" + members + ",\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"url\":\"u\",\"folder\":\"I\"}]";
        };
        QTest::newRow("no title") << record(R"("savedAt":"2026-01-31T09:05:00Z")");
        QTest::newRow("fractional date") << record(R"("title":"t","savedAt":"2026-01-31T09:05:00.5Z")");
        QTest::newRow("year 10000") << record(R"("title":"t","savedAt":"10000-01-01T00:00:00Z")");
        QTest::newRow("not JSON") << QByteArray("[{\"id\":");
        QTest::newRow("empty file") << QByteArray();
    }
    void unreadableLibraryIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        Harness h;
        h.dir.write("links.json", bytes);
        OpenStore& store = h.open();
        QVERIFY(store.links().isEmpty());
        QVERIFY(!QFile::exists(h.dir.file("links.json")));
        const QStringList aside = h.asideFiles();
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside[0].startsWith("links.json.unreadable-"));
        QCOMPARE(h.file(aside[0]), bytes);
        QCOMPARE(store.unreadableLinks(), std::optional(h.dir.file(aside[0])));

        const SavedLink added = link("added");
        store.setLinks({added});
        store.persist();
        QCOMPARE(h.asideFiles(), aside);
        QCOMPARE(ids(*LibraryCodec::decodeLinks(h.file("links.json"))), QList<QUuid>{added.id});

        store.persist();
        QCOMPARE(h.asideFiles().size(), 1);
    }

    // An unreadable deletion file stays in place until a deletion must be written, then is moved aside.
    void unreadableDeletionFileIsKeptAside()
    {
        Harness h;
        const QByteArray garbage = R"({"0F8FAD5B-D9CB-469F-A165-70867728950E":null})";
        h.dir.write("sync-state.json", garbage);
        const SavedLink a = link("a");
        h.dir.write("links.json", linksFile({a}));
        OpenStore& store = h.open();
        QVERIFY(store.tombstones().isEmpty());
        store.persist();
        QCOMPARE(h.file("sync-state.json"), garbage);

        store.setLinks({});
        store.persist();
        const QStringList aside = h.asideFiles();
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside[0].startsWith("sync-state.json.unreadable-"));
        QCOMPARE(h.file(aside[0]), garbage);
        QCOMPARE(LibraryCodec::decodeTombstones(h.file("sync-state.json"))->keys(),
                 QStringList{SavedLink::idText(a.id)});
    }

    // The bytes kept from earlier writes never go stale: after edits, a received record under a known id,
    // removals and repeated ids, links.json is what encoding the list from scratch gives.
    void fileAlwaysMatchesList()
    {
        Harness h;
        QList<SavedLink> links = {link("a"), link("b"), link("c"), link("d")};
        h.dir.write("links.json", linksFile(links));
        OpenStore& store = h.open();
        auto check = [&] {
            h.clock.advance(std::chrono::seconds(1));
            store.persist();
            QCOMPARE(h.file("links.json"), linksFile(store.links()));
        };
        check();
        store.editLink(links[0].id, [](SavedLink& l) { l.title = "edited"; });
        check();
        SavedLink received = link("received");
        received.id = links[1].id;
        store.editLinks([&](QList<SavedLink>& list) {
            list[1] = received;
            return true;
        });
        store.setSnapshot(received);
        check();
        store.editLinks([&](QList<SavedLink>& list) {
            list.removeAt(2);
            list.append(list[0]);
            list.last().note = "same id, other content";
            return true;
        });
        check();
        check();
        store.setLinks({});
        check();
        store.setLinks(links);
        check();
    }

    // Large removals, insertions and reorders keep the comparison exact: each write reports precisely the
    // links that changed, and a reorder alone is no change.
    void largeEditsReportExactly()
    {
        Harness h;
        const QList<SavedLink> links = numberedLinks(600);
        h.dir.write("links.json", linksFile(links));
        OpenStore& store = h.open();

        QList<QUuid> removed;
        store.editLinks([&](QList<SavedLink>& list) {
            for (qsizetype i = list.size() - 1; i >= 0; i -= 2) {
                removed.append(list[i].id);
                list.removeAt(i);
            }
            return true;
        });
        store.persist();
        QCOMPARE(QSet<QUuid>(h.sync.calls.last().deleted.cbegin(), h.sync.calls.last().deleted.cend()),
                 QSet<QUuid>(removed.cbegin(), removed.cend()));
        QCOMPARE(store.tombstones().size(), 300);

        QList<SavedLink> added;
        for (int i = 0; i < 300; ++i)
            added.append(link("new" + QString::number(i)));
        store.editLinks([&](QList<SavedLink>& list) {
            list = added + list;
            return true;
        });
        store.persist();
        QCOMPARE(h.sync.calls.last().saved, ids(added));
        store.persist();
        QVERIFY(h.sync.calls.last().saved.isEmpty());

        store.editLinks([&](QList<SavedLink>& list) {
            std::reverse(list.begin(), list.end());
            list[7].note = "edited";
            return true;
        });
        store.persist();
        QCOMPARE(h.sync.calls.last().saved, QList<QUuid>{store.links()[7].id});
        QVERIFY(h.sync.calls.last().deleted.isEmpty());
        store.persist();
        QVERIFY(h.sync.calls.last().saved.isEmpty());
        QCOMPARE(h.file("links.json"), linksFile(store.links()));

        // The removed links come back under their own ids, at the end: each is new again, and every other link
        // is still found as it was.
        QList<QUuid> back;
        store.editLinks([&](QList<SavedLink>& list) {
            for (const SavedLink& link : std::as_const(links)) {
                if (removed.contains(link.id)) {
                    list.append(link);
                    back.append(link.id);
                }
            }
            return true;
        });
        store.persist();
        QCOMPARE(h.sync.calls.last().saved, back);
        QVERIFY(h.sync.calls.last().deleted.isEmpty());
        store.persist();
        QVERIFY(h.sync.calls.last().saved.isEmpty());
        QCOMPARE(h.file("links.json"), linksFile(store.links()));
    }

    // A walk over a library too large for one thread's share reports exactly the links edited and put in,
    // wherever they lie, whether it visits only those or every link, and not those edited and put back as they
    // were; a walk over every link after it reports nothing more, so each snapshot took its own link.
    void walksOverManyLinksReportExactly_data()
    {
        QTest::addColumn<QList<int>>("edited");   // positions once links are put in
        QTest::addColumn<QList<int>>("restored"); // edited, then put back as they were
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("back");
        QTest::addColumn<bool>("whole"); // a link taken out first, so the walk visits every link
        QList<int> everyThird;
        for (int i = 0; i < 1000; i += 3)
            everyThird.append(i);
        const QList<int> none;
        QTest::newRow("scattered edits") << QList<int>{1, 255, 256, 600, 999} << QList<int>{3, 700} << 0 << 0 << false;
        QTest::newRow("edits behind links put in front")
            << QList<int>{300, 301, 1299} << QList<int>{302, 1000} << 300 << 0 << false;
        QTest::newRow("edits before links put at the back")
            << QList<int>{0, 511, 999} << QList<int>{512} << 0 << 300 << false;
        QTest::newRow("every third link edited") << everyThird << QList<int>{1, 2, 998} << 0 << 0 << false;
        QTest::newRow("edits in a walk over every link") << QList<int>{2, 700, 998} << QList<int>{5} << 0 << 0 << true;
        QTest::newRow("put in at both ends, walk over every link") << QList<int>{400} << none << 200 << 200 << true;
    }
    void walksOverManyLinksReportExactly()
    {
        QFETCH(QList<int>, edited);
        QFETCH(QList<int>, restored);
        QFETCH(int, front);
        QFETCH(int, back);
        QFETCH(bool, whole);
        Harness h;
        h.dir.write("links.json", linksFile(numberedLinks(1000)));
        OpenStore& store = h.open();
        h.clock.advance(std::chrono::hours(1));

        QSet<QUuid> expected;
        QList<QUuid> removed;
        store.editLinks([&](QList<SavedLink>& list) {
            if (whole)
                removed.append(list.takeLast().id);
            for (int i = 0; i < front; ++i)
                list.prepend(link("front" + QString::number(i)));
            for (int i = 0; i < back; ++i)
                list.append(link("back" + QString::number(i)));
            return true;
        });
        for (qsizetype i = 0; i < front; ++i)
            expected.insert(store.links().at(i).id);
        for (qsizetype i = store.links().size() - back; i < store.links().size(); ++i)
            expected.insert(store.links().at(i).id);
        for (const int at : std::as_const(edited)) {
            const QUuid id = store.links().at(at).id;
            store.editLink(id, [at](SavedLink& l) { l.note = "edited at " + QString::number(at); });
            expected.insert(id);
        }
        for (const int at : std::as_const(restored)) {
            const QUuid id = store.links().at(at).id;
            store.editLink(id, [](SavedLink& l) { l.title += " for a while"; });
            store.editLink(id, [](SavedLink& l) { l.title.chop(QStringLiteral(" for a while").size()); });
        }
        store.persist();
        const RecordingSyncNotifier::Call& call = h.sync.calls.last();
        QCOMPARE(QSet<QUuid>(call.saved.cbegin(), call.saved.cend()), expected);
        QCOMPARE(call.saved.size(), expected.size());
        QCOMPARE(call.deleted, removed);
        QCOMPARE(h.file("links.json"), linksFile(store.links()));

        const QUuid last = store.links().constLast().id;
        store.editLinks([](QList<SavedLink>& list) {
            list.removeLast();
            return true;
        });
        store.persist();
        QVERIFY(h.sync.calls.last().saved.isEmpty());
        QCOMPARE(h.sync.calls.last().deleted, QList<QUuid>{last});
    }

    // One change writes the library once and tells observers once, after the write, however many links it
    // edits; an edit that answers false writes nothing, and its change waits in memory for the next write.
    void changeWritesAndNotifiesOnce()
    {
        Harness h;
        const SavedLink a = link("a");
        const SavedLink b = link("b");
        h.dir.write("links.json", linksFile({a, b}));
        OpenStore& store = h.open();
        QSignalSpy changed(&store, &LinkStore::linksChanged);
        QVERIFY(store.change([&](LibraryEdit& edit) {
            QVERIFY(edit.edit(a.id, [](SavedLink& l) { l.note = "n"; }));
            QVERIFY(edit.edit(b.id, [](SavedLink& l) { l.note = "m"; }));
            QVERIFY(!edit.edit(QUuid::createUuid(), [](SavedLink& l) { l.note = "x"; }));
            QCOMPARE(changed.count(), 0);
        }));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(h.sync.calls.size(), 1);
        QCOMPARE(h.sync.calls.last().saved, (QList<QUuid>{a.id, b.id}));
        QCOMPARE(h.file("links.json"), linksFile(store.links()));

        const QByteArray written = h.file("links.json");
        QVERIFY(store.change([&](LibraryEdit& edit) { return !edit.edit(a.id, [](SavedLink& l) { l.note = "o"; }); }));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(h.sync.calls.size(), 1);
        QCOMPARE(h.file("links.json"), written);
        store.change([](LibraryEdit&) {});
        QCOMPARE(h.sync.calls.size(), 2);
        QCOMPARE(h.sync.calls.last().saved, QList<QUuid>{a.id});
        QCOMPARE(h.file("links.json"), linksFile(store.links()));
    }

    // Assigning what is already there notifies nobody; a real edit notifies once.
    void editsNotifyOnlyOnChange()
    {
        Harness h;
        const SavedLink a = link("a");
        h.dir.write("links.json", linksFile({a}));
        OpenStore& store = h.open();
        QSignalSpy changed(&store, &LinkStore::linksChanged);
        store.setLinks({a});
        QVERIFY(store.editLink(a.id, [](SavedLink& l) { l.title = l.title; }));
        QVERIFY(!store.editLink(QUuid::createUuid(), [](SavedLink& l) { l.title = "x"; }));
        store.persist();
        QCOMPARE(changed.count(), 0);
        QVERIFY(store.editLink(a.id, [](SavedLink& l) { l.note = "n"; }));
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLinkStore)
#include "TestLinkStore.moc"
