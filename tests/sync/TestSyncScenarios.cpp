#include "SyncDevice.h"
#include "support/LogCapture.h"
#include "sync/SyncLog.h"
#include "sync/SyncMerge.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

QList<SavedLink> byId(QList<SavedLink> links)
{
    std::sort(links.begin(), links.end(),
              [](const SavedLink& l, const SavedLink& r) { return SavedLink::idText(l.id) < SavedLink::idText(r.id); });
    return links;
}

} // namespace

class TestSyncScenarios : public QObject
{
    Q_OBJECT

    struct Machines
    {
        SimCloud cloud;
        std::vector<std::unique_ptr<SyncDevice>> devices;

        explicit Machines(bool echo, int count)
        {
            cloud.setEcho(echo);
            for (int i = 0; i < count; ++i)
                devices.push_back(std::make_unique<SyncDevice>(cloud.addDevice(QStringLiteral("mac%1").arg(i))));
        }
        SyncDevice& operator[](int i) { return *devices[size_t(i)]; }
        // Every machine's clock moves together, as real clocks would.
        void wait(std::chrono::milliseconds time)
        {
            for (auto& d : devices)
                d->wait(time);
        }
        // Two rounds of checks, machine after machine: enough for any change to reach every machine.
        void syncAll()
        {
            for (int round = 0; round < 2; ++round) {
                for (auto& d : devices)
                    d->sync();
            }
        }
        void verifyEqual()
        {
            SyncDevice& first = *devices.front();
            for (auto& d : devices) {
                QCOMPARE(byId(d->store->links()), byId(first.store->links()));
                QCOMPARE(SyncMerge::settings(*d->store), SyncMerge::settings(*first.store));
                QVERIFY(d->pending().isEmpty());
                QVERIFY(!d->status.problem());
            }
        }
    };

    std::unique_ptr<LogCapture> m_log;

private slots:
    void init() { m_log = std::make_unique<LogCapture>(syncLog().categoryName()); }
    void cleanup() { m_log.reset(); }

    void convergence_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::newRow("own changes echoed") << true;
        QTest::newRow("own changes not echoed") << false;
    }

    // Three machines with libraries of their own end up equal: adds, edits, archives, deletions and settings
    // travel every way, the newest change wins, and once equal nothing is sent again.
    void convergence()
    {
        QFETCH(bool, echo);
        Machines m(echo, 3);
        m[0].launch();
        const SavedLink shared = m[0].add("shared");
        const SavedLink archived = m[0].add("to archive");
        m[0].sync();
        m[1].launch(); // a first run with a library of its own
        m[1].add("from mac1");
        const SavedLink doomed = m[1].add("to delete");
        m[2].launch();
        m[2].store->folderSettings().setCustomFolders({"Recipes"});
        m.wait(1s);
        m.syncAll();
        QCOMPARE(m[0].store->links().size(), 4);
        m.verifyEqual();
        QCOMPARE(m[0].store->folderSettings().customFolders(), QStringList{"Recipes"});

        // Concurrent edits of one link, made before either has gone out: the later one wins whole.
        m[0].edit(shared.id, [](SavedLink& l) { l.title = "renamed on mac0"; });
        m.wait(1s);
        m[1].edit(shared.id, [](SavedLink& l) { l.note = "noted on mac1"; });
        m[0].edit(archived.id, [&](SavedLink& l) { l.archivedAt = m[0].clock.now(); });
        m[2].remove(doomed.id);
        m[0].store->folderSettings().setAvoidFolders({"Misc"});
        m[0].store->folderColors().set(FolderColor::Rose, "Recipes");
        m.wait(1s);
        m.syncAll();
        m.verifyEqual();
        const SavedLink winner = *m[2].find(shared.id);
        QCOMPARE(winner.title, QStringLiteral("shared"));
        QCOMPARE(winner.note, QStringLiteral("noted on mac1"));
        QVERIFY(m[1].find(archived.id)->archivedAt);
        QVERIFY(!m[0].find(doomed.id));
        QCOMPARE(SyncMerge::settings(*m[1].store).avoidFolders, QStringList{"Misc"});
        QCOMPARE(m[2].store->folderColors().all().value("Recipes"), QStringLiteral("rose"));

        // Equal machines send nothing more, however often they check.
        const int writes = m.cloud.writeCount();
        m.wait(1s);
        m.syncAll();
        m.wait(60s);
        QCOMPARE(m.cloud.writeCount(), writes);
        m.verifyEqual();
    }

    // A machine that was off for a while catches up after a relaunch and its own edits made meanwhile win
    // where they are newer.
    void relaunchCatchesUp()
    {
        Machines m(true, 2);
        m[0].launch();
        m[1].launch();
        const SavedLink link = m[0].add("a");
        m.syncAll();
        m[1].quit();

        m[0].edit(link.id, [](SavedLink& l) { l.title = "while mac1 was off"; });
        m[0].add("new while off");
        m[0].sync();
        m.wait(5s);
        m[1].launch();
        QCOMPARE(m[1].store->links().size(), 2);
        QCOMPARE(m[1].find(link.id)->title, QStringLiteral("while mac1 was off"));
        m.syncAll();
        m.verifyEqual();
    }
};

QTEST_GUILESS_MAIN(TestSyncScenarios)
#include "TestSyncScenarios.moc"
