#include "base/Defaults.h"
#include "support/FakeScheduler.h"
#include "sync/SyncClock.h"

#include <QTest>

using namespace std::chrono_literals;

class TestSyncClock : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        Defaults defaults;
        FakeClock clock{QDateTime::fromString("2026-01-01T10:00:00.600Z", Qt::ISODateWithMs)};
        FakeScheduler scheduler{clock};
        SyncClock syncClock{defaults, clock, scheduler};
        int queued = 0;
        Fixture()
        {
            syncClock.setQueue([this] { ++queued; });
        }
    };

private slots:
    // A touch stamps now in whole seconds at once, and queues the settings record only after the current work.
    void touchStampsAndQueuesLater()
    {
        Fixture f;
        QCOMPARE(f.syncClock.changedAtOrDistantPast(), QDateTime::fromString("0001-01-01T00:00:00Z", Qt::ISODate));
        f.syncClock.touch();
        QCOMPARE(f.syncClock.settingsChangedAt(), QDateTime::fromString("2026-01-01T10:00:00Z", Qt::ISODate));
        QCOMPARE(f.defaults.value("settingsChangedAt").typeId(), int(QMetaType::QDateTime));
        QCOMPARE(f.queued, 0);
        f.scheduler.runDue();
        QCOMPARE(f.queued, 1);

        // Two touches in a row: each stores its time and each queues.
        f.clock.advance(5s);
        f.syncClock.touch();
        f.syncClock.touch();
        f.scheduler.runDue();
        QCOMPARE(f.queued, 3);
        QCOMPARE(f.syncClock.settingsChangedAt(), QDateTime::fromString("2026-01-01T10:00:05Z", Qt::ISODate));
    }

    // While received settings are applied, touches store nothing and queue nothing.
    void pausedTouchIsSilent()
    {
        Fixture f;
        f.syncClock.setPaused(true);
        f.syncClock.touch();
        f.scheduler.runDue();
        QVERIFY(!f.syncClock.settingsChangedAt());
        QCOMPARE(f.queued, 0);
    }

    // With sync off nobody listens, yet the time is still stored so local settings compete later.
    void touchWithoutEngineStillStamps()
    {
        Fixture f;
        f.syncClock.setQueue({});
        f.syncClock.touch();
        f.scheduler.runDue();
        QVERIFY(f.syncClock.settingsChangedAt());
    }

    // A stored value that is not a date means the clock has no time.
    void nonDateReadsAsNoTime()
    {
        Fixture f;
        f.defaults.setValue("settingsChangedAt", QStringLiteral("2026-01-01T10:00:00Z"));
        QVERIFY(!f.syncClock.settingsChangedAt());
        QCOMPARE(f.syncClock.changedAtOrDistantPast(), QDateTime::fromString("0001-01-01T00:00:00Z", Qt::ISODate));
    }
};

QTEST_GUILESS_MAIN(TestSyncClock)
#include "TestSyncClock.moc"
