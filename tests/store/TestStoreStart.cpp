#include "base/SafeFile.h"
#include "store/DataFolderLock.h"
#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

SavedLink inInbox(const QString& title)
{
    return StoreHarness::link(title, SavedLink::kInbox);
}

// Makes the harness's store as the application does, with `lock` on the data folder, held or not.
void openWith(StoreHarness& h, const DataFolderLock& lock)
{
    LinkStore::Services services = h.services();
    services.folderLock = &lock;
    h.store = std::make_unique<LinkStore>(services);
}

} // namespace

class TestStoreStart : public QObject
{
    Q_OBJECT
private slots:
    // A first launch with nothing stored starts empty and files nothing; it writes no file and no setting,
    // not even once its background work has run, and a browser in front gets the usual shortcut, Ctrl+D.
    void firstLaunch()
    {
        StoreHarness h;
        LinkStore& store = h.open();
        h.scheduler.advance(7h);
        QVERIFY(store.links().isEmpty());
        QVERIFY(h.filing.runs.isEmpty());
        QDirIterator files(h.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
        QVERIFY(h.defaults.keys().isEmpty());
        h.frontmost.activate("org.mozilla.firefox");
        QCOMPARE(h.hotKey.registered(), FakeHotKey::Combination(2, 256));
    }

    // What a write cut short by a kill left of the library's files (a temporary copy as large as the library)
    // is removed at start, by the name Brambin gives its temporary files and no other: a user's own copies
    // beside the library stay, whatever they are called, and so does the library itself.
    void leftoversRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("links.json's") << "links.json.brambin-writing-aB3dE9xQ0zK7" << true;
        QTest::newRow("the journal's") << "links.journal.brambin-writing-Qx81Zz000000" << true;
        QTest::newRow("sync-state.json's") << "sync-state.json.brambin-writing-000000000000" << true;
        QTest::newRow("a user's backup") << "links.json.backup" << false;
        QTest::newRow("in capitals") << "links.json.BACKUP" << false;
        QTest::newRow("letters and digits") << "links.json.old123" << false;
        QTest::newRow("the journal's copy") << "links.journal.before" << false;
        QTest::newRow("six of anything") << "sync-state.json.000000" << false;
        QTest::newRow("set aside unreadable") << "links.json.unreadable-20260101T000000Z" << false;
        QTest::newRow("another file's") << "notes.json.brambin-writing-aB3dE9xQ0zK7" << false;
        QTest::newRow("one short") << "links.json.brambin-writing-aB3dE9xQ0zK" << false;
        QTest::newRow("one more") << "links.json.brambin-writing-aB3dE9xQ0zK77" << false;
        QTest::newRow("a sign in it") << "links.json.brambin-writing-aB3dE9xQ0z-7" << false;
        QTest::newRow("named on") << "links.json.brambin-writing-aB3dE9xQ0zK7.txt" << false;
    }
    void leftoversRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        StoreHarness h;
        h.writeLinks({inInbox("kept")});
        h.dir.write(name, QByteArray(4096, 'x'));
        DataFolderLock lock(h.dir.path());
        QVERIFY(!lock.claim());
        openWith(h, lock);
        QCOMPARE(h.store->links().size(), 1);
        QCOMPARE(QFile::exists(h.dir.file(name)), !removed);
        QVERIFY(QFile::exists(h.dir.file("links.json")));
    }

    // The names the writes really give their temporary files are the ones removed: a write cut short, of the
    // library, of the journal or of the deletion records, leaves nothing the next start keeps.
    void leftoversOfRealWritesRemoved()
    {
        StoreHarness h;
        QStringList made;
        for (const QString name : {"links.json", "links.journal", "sync-state.json"}) {
            QVERIFY(!SafeFile::writeMarked(h.dir.file(name), [&](QIODevice& device) {
                made.append(static_cast<QFileDevice&>(device).fileName());
                return false;
            }));
        }
        // A write that fails leaves nothing behind.
        for (const QString& path : std::as_const(made))
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        AppendTurns turns;
        QString error;
        const std::optional<LibraryFiles::Aside> aside =
            LibraryFiles::writeLinksAside(h.dir.file("links.json"), {}, turns, error);
        QVERIFY2(aside, qPrintable(error));
        made.append(aside->path);
        for (const QString& path : std::as_const(made))
            h.dir.write(QFileInfo(path).fileName(), "cut short");
        DataFolderLock lock(h.dir.path());
        QVERIFY(!lock.claim());
        openWith(h, lock);
        for (const QString& path : std::as_const(made))
            QVERIFY2(!QFile::exists(path), qPrintable(path));
    }

    // While another Brambin holds the folder, its temporary files may be a write under way: none is removed.
    void leftoversKeptWhileTheFolderIsHeld()
    {
        StoreHarness h;
        const QString name = "links.json.brambin-writing-aB3dE9xQ0zK7";
        h.dir.write(name, "another Brambin's write");
        DataFolderLock holder(h.dir.path());
        QVERIFY(!holder.claim());
        DataFolderLock lock(h.dir.path());
        const std::optional<DataFolderLock::Holder> held = lock.claim();
        QVERIFY(held);
        QCOMPARE(held->pid, QCoreApplication::applicationPid());
        QVERIFY(held->here);
        openWith(h, lock);
        QVERIFY(QFile::exists(h.dir.file(name)));
        h.store.reset();
        LinkStore::Read(h.dir.path());
        QVERIFY(QFile::exists(h.dir.file(name)));
    }

    // The stored shortcut is taken when its numbers are unsigned 32-bit integers; anything else reads as
    // absent, number by number.
    void shortcutReading_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QVariant>("mods");
        QTest::addColumn<QVariant>("label");
        QTest::addColumn<Shortcut>("expected");
        QTest::newRow("recorded") << QVariant(40) << QVariant(0x1200) << QVariant("K") << Shortcut{40, 0x1200, "K"};
        QTest::newRow("code as text") << QVariant("40") << QVariant(256) << QVariant() << Shortcut{2, 256, "D"};
        QTest::newRow("negative") << QVariant(-1) << QVariant(4096) << QVariant("D") << Shortcut{2, 4096, "D"};
        QTest::newRow("largest") << QVariant(qint64(4294967295)) << QVariant(qint64(4294967296)) << QVariant("?")
                                 << Shortcut{4294967295u, 256, "?"};
        QTest::newRow("fraction") << QVariant(2.5) << QVariant(true) << QVariant("any text at all")
                                  << Shortcut{2, 256, "any text at all"};
    }
    void shortcutReading()
    {
        QFETCH(QVariant, code);
        QFETCH(QVariant, mods);
        QFETCH(QVariant, label);
        QFETCH(Shortcut, expected);
        StoreHarness h;
        h.defaults.setValue("hotKeyCode", code);
        h.defaults.setValue("hotKeyMods", mods);
        h.defaults.setValue("hotKeyLabel", label);
        h.open();
        QCOMPARE(h.capture->shortcut(), expected);
    }

    // At start only Inbox links that are neither archived nor refused go to filing, with new folders
    // allowed, and only while filing is on.
    void inboxBacklog()
    {
        StoreHarness h;
        SavedLink waiting = inInbox("waiting");
        SavedLink archived = inInbox("archived");
        archived.archivedAt = h.clock.now().addDays(-1);
        SavedLink refused = inInbox("refused");
        refused.noFit = true;
        SavedLink filed = StoreHarness::link("filed", "Dev");
        SavedLink second = inInbox("second");
        h.writeLinks({waiting, archived, refused, filed, second});

        h.open();
        QCOMPARE(h.filing.runs.size(), 1);
        QCOMPARE(h.filing.runs[0].ids, QList<QUuid>({waiting.id, second.id}));
        QVERIFY(h.filing.runs[0].allowNew);

        StoreHarness off;
        off.writeLinks({waiting});
        off.defaults.setValue("autoSort", false);
        LinkStore& store = off.open();
        QVERIFY(off.filing.runs.isEmpty());
        QCOMPARE(store.links().first().folder, SavedLink::kInbox);
    }

    // Creation only reads: the purge with its deletion record, what sync hears of it and the backlog wait for
    // start(), so that whatever the application wires in between hears them.
    void startAfterWiring()
    {
        StoreHarness h;
        SavedLink old = StoreHarness::link("old", "Dev");
        old.archivedAt = h.clock.now().addDays(-61);
        const SavedLink waiting = inInbox("waiting");
        h.writeLinks({old, waiting});
        const QByteArray before = h.dir.read("links.json");

        h.store = std::make_unique<LinkStore>(h.services());
        QCOMPARE(h.store->links().size(), 2);
        QCOMPARE(h.dir.read("links.json"), before);
        QVERIFY(!QFile::exists(h.dir.file("sync-state.json")));

        h.follow(*h.store);
        h.store->start();
        QCOMPARE(StoreHarness::ids(h.store->links()), QList<QUuid>{waiting.id});
        QCOMPARE(h.sync.calls.size(), 1);
        QCOMPARE(h.sync.calls[0].deleted, QList<QUuid>{old.id});
        QVERIFY(QFile::exists(h.dir.file("sync-state.json")));
        QCOMPARE(h.filing.runs.size(), 1);
        QCOMPARE(h.filing.runs[0].ids, QList<QUuid>{waiting.id});
    }

    // Old archived links are purged at start and again every six hours, and the toast panel warms up after
    // 1.5 seconds.
    void backgroundWork()
    {
        StoreHarness h;
        SavedLink old = StoreHarness::link("old", "Dev");
        old.archivedAt = h.clock.now().addDays(-61);
        SavedLink later = StoreHarness::link("later", "Dev");
        later.archivedAt = h.clock.now().addDays(-60).addSecs(3600);
        h.writeLinks({old, later});

        LinkStore& store = h.open();
        QCOMPARE(store.links().size(), 1);
        QCOMPARE(store.links().first().id, later.id);

        h.scheduler.advance(1499ms);
        QCOMPARE(h.toast.warmUps, 0);
        h.scheduler.advance(1ms);
        QCOMPARE(h.toast.warmUps, 1);

        h.scheduler.advance(6h - 1500ms - 1ms);
        QCOMPARE(store.links().size(), 1);
        h.scheduler.advance(1ms); // the first loop purge, six hours after creation
        QVERIFY(store.links().isEmpty());
        QCOMPARE(h.toast.warmUps, 1);
    }

    // The order by title and the search table are made on threads of the store's own, not on Qt's global pool:
    // the raster engine splits a large fill across that pool and waits for every piece, so a window's paint would
    // wait behind a build of the whole library. With every thread of the global pool held, both are still made.
    void workOffTheGlobalPool()
    {
        QThreadPool& global = *QThreadPool::globalInstance();
        QSemaphore started;
        QSemaphore go;
        for (int thread = 0; thread < global.maxThreadCount(); ++thread)
            global.start([&started, &go] {
                started.release();
                go.acquire();
            });
        started.acquire(global.maxThreadCount());
        const auto letGo = qScopeGuard([&] {
            go.release(global.maxThreadCount());
            global.waitForDone();
        });

        StoreHarness h;
        h.writeLinks({inInbox("bravo"), inInbox("Alpha"), inInbox("charlie")});
        const LinkStore& store = h.open();
        QTRY_VERIFY(store.titleOrderReady());
        QTRY_VERIFY(store.searchTextIfMade());
        QStringList byTitle;
        for (const qsizetype at : store.byTitle())
            byTitle << store.links().at(at).title;
        QCOMPARE(byTitle, QStringList({"Alpha", "bravo", "charlie"}));
        const std::vector<qsizetype> found =
            store.searchTextIfMade()->matching("alpha", LinkSearchText::Fields::TitleAndAddress);
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(store.links().at(found.front()).title, QStringLiteral("Alpha"));
    }

    // Once the store is gone, the purge loop, the hot key and the activation observer reach nothing.
    void releasedStore()
    {
        StoreHarness h;
        h.onboarding.setListening(true);
        h.open();
        QVERIFY(h.hotKey.isRegistered());
        h.close();

        h.hotKey.press();
        h.frontmost.activate("org.mozilla.firefox");
        h.onboarding.setListening(false);
        h.scheduler.advance(24h);
        QVERIFY(h.hotKey.isRegistered()); // nobody was left to unregister it
    }

    // The shortcut is held, with the stored combination, only while a supported browser is in front or
    // onboarding waits for a press; each change of either decides again, and a live key is not re-registered.
    void shortcutFollowsFrontApplication()
    {
        StoreHarness h;
        h.defaults.setValue("hotKeyCode", 40);
        h.defaults.setValue("hotKeyMods", 0x1100);
        h.frontmost.activate("org.example.editor");
        h.open();
        QVERIFY(!h.hotKey.isRegistered());

        h.frontmost.activate("org.mozilla.firefox");
        QCOMPARE(h.hotKey.registered(), FakeHotKey::Combination(40, 0x1100));
        const int registrations = h.hotKey.registrations;
        h.frontmost.activate("com.google.Chrome");
        QCOMPARE(h.hotKey.registrations, registrations);
        QVERIFY(h.hotKey.isRegistered());

        h.frontmost.activate("org.example.editor");
        QVERIFY(!h.hotKey.isRegistered());
        h.onboarding.setListening(true);
        QVERIFY(h.hotKey.isRegistered());
        h.onboarding.setListening(false);
        QVERIFY(!h.hotKey.isRegistered());
    }
};

QTEST_GUILESS_MAIN(TestStoreStart)
#include "TestStoreStart.moc"
