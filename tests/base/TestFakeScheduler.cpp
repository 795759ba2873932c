/*
 * Checks that the fake scheduler, driven by its fake clock, runs due tasks in time order, repeats
 * recurring ones, skips cancelled ones, and sets the clock to each task's time as it runs.
 */
#include "support/FakeScheduler.h"

#include <QTest>

using namespace std::chrono_literals;

class TestFakeScheduler : public QObject
{
    Q_OBJECT
private slots:
    // Tasks run at their due times in order, repeat, and stay cancelled; the clock shows each task's time.
    void runsDueTasksInOrder()
    {
        FakeClock clock;
        FakeScheduler scheduler(clock);
        const QDateTime start = clock.now();
        QList<QString> log;
        scheduler.every(10s, [&] { log << QStringLiteral("tick %1").arg(start.secsTo(clock.now())); });
        scheduler.after(15s, [&] { log << QStringLiteral("once %1").arg(start.secsTo(clock.now())); });
        const auto cancelled = scheduler.after(5s, [&] { log << QStringLiteral("never"); });
        scheduler.cancel(cancelled);
        scheduler.advance(25s);
        // Over 25 seconds the 10-second repeat fires at 10 and 20, the 15-second task at 15, and
        // the cancelled 5-second task never.
        QCOMPARE(log, QList<QString>({"tick 10", "once 15", "tick 20"}));
        QCOMPARE(start.secsTo(clock.now()), qint64(25));
        // Only the repeating task is left pending.
        QCOMPARE(scheduler.pending(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFakeScheduler)
#include "TestFakeScheduler.moc"
