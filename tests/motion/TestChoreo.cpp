#include "base/Defaults.h"
#include "motion/Choreo.h"
#include "motion/Motion.h"
#include "motion/Moves.h"
#include "support/FakeScheduler.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// One icon's player on a stepped clock.
struct Stage
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    Choreo choreo{motion, clock, scheduler};

    explicit Stage(QList<Beat> beats)
    {
        choreo.setBeats(std::move(beats));
        choreo.setTrigger(0);
    }
    void step(std::chrono::milliseconds by) { scheduler.advance(by); }
};

} // namespace

class TestChoreo : public QObject
{
    Q_OBJECT
private slots:
    // The first trigger value plays nothing; each change plays the list, and its end rests without animation.
    void firstValuePlaysNothing()
    {
        Stage stage(Moves::grab());
        QVERIFY(!stage.choreo.playing());
        QCOMPARE(stage.scheduler.pending(), 0);
        stage.choreo.setTrigger(0);
        QVERIFY(!stage.choreo.playing());

        QSignalSpy finished(&stage.choreo, &Choreo::finished);
        stage.choreo.setTrigger(1);
        QVERIFY(stage.choreo.playing());
        stage.step(200ms);
        QVERIFY(stage.choreo.pose() != Pose::rest());
        // Every beat's time passes in full: 0.12 + 0.08 + 0.10 + 0.14 s.
        stage.step(239ms);
        QVERIFY(stage.choreo.playing());
        QCOMPARE(finished.count(), 0);
        stage.step(1ms);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(stage.choreo.pose(), Pose::rest());
    }

    // Key cap 3 holds for 0.36 s before it moves down; cap 0 starts at once.
    void keyPressWaits_data()
    {
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("cap 0") << 0 << 0;
        QTest::newRow("cap 3") << 3 << 360;
    }
    void keyPressWaits()
    {
        QFETCH(int, cap);
        QFETCH(int, holdMs);
        Stage stage(Moves::keyPress(cap));
        stage.choreo.setTrigger(1);
        if (holdMs > 0) {
            stage.step(std::chrono::milliseconds(holdMs - 1));
            QCOMPARE(stage.choreo.pose(), Pose::rest());
            stage.step(1ms);
        } else {
            stage.scheduler.runDue();
        }
        stage.step(30ms);
        QVERIFY(stage.choreo.pose().y > 1);
        QCOMPARE(stage.choreo.pose().sx, 1.0);
        stage.step(30ms + 140ms - 1ms);
        QVERIFY(stage.choreo.playing());
        stage.step(1ms);
        QVERIFY(!stage.choreo.playing());
    }

    // The hourglass turns half a turn on the gentle curve and comes back to rest by a jump, never by turning
    // back.
    void hourglassJumpsBack()
    {
        Stage stage(Moves::icon("hourglass-medium-duotone"));
        stage.choreo.setTrigger(1);
        double previous = 0;
        for (int ms = 10; ms < 600; ms += 10) {
            stage.step(10ms);
            const double rot = stage.choreo.pose().rot;
            QVERIFY2(rot >= previous && rot <= 180, qPrintable(QString::number(ms)));
            previous = rot;
        }
        QVERIFY(previous > 179);
        stage.step(10ms);
        QCOMPARE(stage.choreo.pose(), Pose::rest());
    }

    // A second change mid-beat restarts the list from the pose reached so far, not from rest, and the old
    // playback's remaining beats never run.
    void restartFromCurrentPose()
    {
        Stage stage(Moves::icon("tray-duotone"));
        QSignalSpy finished(&stage.choreo, &Choreo::finished);
        stage.choreo.setTrigger(1);
        stage.step(60ms);
        const Pose reached = stage.choreo.pose();
        QVERIFY(reached.y < -1);
        stage.choreo.setTrigger(2);
        QCOMPARE(stage.choreo.pose(), reached);
        stage.step(30ms);
        QVERIFY(stage.choreo.pose().y < reached.y);
        // The restarted list takes its full 0.45 s from the second change.
        stage.step(419ms);
        QCOMPARE(finished.count(), 0);
        stage.step(1ms);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(stage.scheduler.pending(), 0);
    }

    // A hold lets the move in flight carry on: a restart of the grab keeps growing towards the earlier target
    // during its first beat.
    void holdKeepsMoveInFlight()
    {
        Stage stage(Moves::grab());
        stage.choreo.setTrigger(1);
        stage.step(125ms); // 5 ms into the shrink
        const double early = stage.choreo.pose().sx;
        stage.choreo.setTrigger(2);
        stage.step(40ms);
        QVERIFY(stage.choreo.pose().sx < early);
    }

    // Under reduced motion a change plays nothing and the icon stays at rest; a playback started before the
    // switch runs to its end.
    void reducedMotion()
    {
        Stage stage(Moves::icon("books-duotone"));
        stage.defaults.setValue("animations", false);
        stage.choreo.setTrigger(1);
        QVERIFY(!stage.choreo.playing());
        stage.step(100ms);
        QCOMPARE(stage.choreo.pose(), Pose::rest());

        stage.defaults.remove("animations");
        stage.choreo.setTrigger(2);
        stage.step(100ms);
        stage.defaults.setValue("animations", false);
        stage.choreo.setTrigger(3);
        QVERIFY(stage.choreo.playing());
        QVERIFY(stage.choreo.pose() != Pose::rest());
        stage.step(400ms);
        QVERIFY(!stage.choreo.playing());
        QCOMPARE(stage.choreo.pose(), Pose::rest());
    }

    // An empty list puts the icon back at rest at once.
    void emptyListRestsAtOnce()
    {
        Stage stage(Moves::icon("gear-six-duotone"));
        stage.choreo.setTrigger(1);
        stage.step(100ms);
        QVERIFY(stage.choreo.pose().rot > 10);
        QSignalSpy finished(&stage.choreo, &Choreo::finished);
        stage.choreo.setBeats({});
        stage.choreo.setTrigger(2);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(stage.choreo.pose(), Pose::rest());
        QVERIFY(!stage.choreo.playing());
        QCOMPARE(stage.scheduler.pending(), 0);
    }

    // Icon names pick their list by exact name; anything else, the empty name too, hops from the bottom.
    void iconLists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("beats");
        QTest::addColumn<double>("firstSeconds");
        QTest::addColumn<QPointF>("anchor");
        const QPointF centre(0.5, 0.5), bottom(0.5, 1.0);
        QTest::newRow("tray") << "tray-duotone" << 3 << 0.12 << bottom;
        QTest::newRow("books") << "books-duotone" << 3 << 0.2 << bottom;
        QTest::newRow("eye") << "eye-closed-duotone" << 2 << 0.13 << centre;
        QTest::newRow("hourglass") << "hourglass-medium-duotone" << 1 << 0.6 << centre;
        QTest::newRow("archive") << "archive-duotone" << 3 << 0.15 << bottom;
        QTest::newRow("gear") << "gear-six-duotone" << 1 << 0.4 << centre;
        QTest::newRow("unknown") << "Tray-duotone" << 3 << 0.2 << bottom;
        QTest::newRow("empty") << "" << 3 << 0.2 << bottom;
    }
    void iconLists()
    {
        QFETCH(QString, name);
        QFETCH(int, beats);
        QFETCH(double, firstSeconds);
        QFETCH(QPointF, anchor);
        const QList<Beat> list = Moves::icon(name);
        QCOMPARE(list.size(), beats);
        QCOMPARE(list.first().seconds, firstSeconds);
        QCOMPARE(Moves::anchor(name), anchor);
    }

    // A beat's curve has the beat's own length; its spring damps at 0.7 with the beat's length as response.
    void beatCurves()
    {
        const Beat quick{Pose::rest(), Beat::Curve::Quick, 0.08};
        QCOMPARE(quick.animation(), MotionCurve::bezier(0.2, 0.8, 0.2, 1.0, 0.08));
        const Beat gentle{Pose::rest(), Beat::Curve::Gentle, 0.6};
        QCOMPARE(gentle.animation(), MotionCurve::bezier(0.45, 0, 0.2, 1.0, 0.6));
        const Beat snappy{Pose::rest(), Beat::Curve::Snappy, 0.14};
        QCOMPARE(snappy.animation(), MotionCurve::spring(0.14, 0.7));
        QVERIFY(!(snappy.animation() == Motion::snappy()));
        const Beat linear{Pose::rest(), Beat::Curve::Linear, 0.13};
        QCOMPARE(linear.animation().valueForProgress(0.25), 0.25);
        QCOMPARE(linear.animation().duration().count(), 130);
    }
};

QTEST_GUILESS_MAIN(TestChoreo)
#include "TestChoreo.moc"
