#include "base/Defaults.h"
#include "store/LinkStore.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Runs with BRAMBIN_DATA_DIR naming a folder that does not exist yet (see CMakeLists.txt).
class TestDataDir : public QObject
{
    Q_OBJECT
private slots:
    // The data folder is taken from BRAMBIN_DATA_DIR, created with its parents, and holds both files.
    void overrideIsCreatedAndUsed()
    {
        const QString wanted = qEnvironmentVariable("BRAMBIN_DATA_DIR");
        QVERIFY(wanted.endsWith("/not/there/yet"));
        QDir(wanted + "/../..").removeRecursively();

        QCOMPARE(LinkStore::dataDir(), wanted);
        QVERIFY(QDir(wanted).exists());
        QCOMPARE(LinkStore::dataDir(), wanted);

        FakeClock clock;
        FakeScheduler scheduler(clock);
        Defaults defaults;
        struct Store : LinkStore
        {
            using LinkStore::LinkStore;
            using LinkStore::persist;
            using LinkStore::setLinks;
        } store({defaults, clock, scheduler, LinkStore::dataDir()});
        store.setLinks({SavedLink::make("u", "t", "Inbox", clock.now())});
        store.persist();
        store.setLinks({});
        store.persist();
        QVERIFY(QFile::exists(wanted + "/links.json"));
        QVERIFY(QFile::exists(wanted + "/sync-state.json"));
    }
};

QTEST_GUILESS_MAIN(TestDataDir)
#include "TestDataDir.moc"
