/*
 * Tests the icon effect in two ways: the pure transform built from a pose, icon rectangle and
 * anchor, and an IconMotion helper driven by a fake clock and scheduler. The data rows pin down
 * the order of operations, the playing test the run, stop and reduced-motion behaviour.
 */
#include "base/Defaults.h"
#include "design/effects/IconMotion.h"
#include "motion/Motion.h"
#include "motion/Moves.h"
#include "support/FakeScheduler.h"

#include <QTest>

using namespace std::chrono_literals;

class TestIconMotion : public QObject
{
    Q_OBJECT
private slots:
    // The icon is scaled about its anchor, then turned about it, and only then moved by the offset, which
    // is never scaled or turned.
    void transformOrder_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        QTest::addColumn<double>("rot");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("drawnAt");
        const QPointF centre(0.5, 0.5), bottom(0.5, 1.0);
        QTest::newRow("rest") << 0.0 << 1.0 << 1.0 << 0.0 << centre << QPointF(3, 4) << QPointF(3, 4);
        QTest::newRow("anchor stays, offset moves it")
            << -6.0 << 1.12 << 0.88 << 0.0 << bottom << QPointF(10, 20) << QPointF(10, 14);
        // With the 20×20 rect the bottom anchor is (10,20); corner (0,0) sits (-10,-20) from it,
        // scales to (-11.2,-17.6), returns as (-1.2,2.4), then the offset -6 gives (-1.2,-3.6).
        QTest::newRow("squash from the bottom")
            << -6.0 << 1.12 << 0.88 << 0.0 << bottom << QPointF(0, 0) << QPointF(-1.2, -3.6);
        // Centre anchor (10,10): (15,10) is (5,0) off it, scaled to (10,0), turned 90° to (0,10),
        // giving (10,20), then offset 5 gives (10,25).
        QTest::newRow("scale, turn, then offset")
            << 5.0 << 2.0 << 2.0 << 90.0 << centre << QPointF(15, 10) << QPointF(10, 25);
    }
    void transformOrder()
    {
        QFETCH(double, y);
        QFETCH(double, sx);
        QFETCH(double, sy);
        QFETCH(double, rot);
        QFETCH(QPointF, anchor);
        QFETCH(QPointF, point);
        QFETCH(QPointF, drawnAt);
        const QTransform t = IconMotion::transform(Pose{y, sx, sy, rot}, QRectF(0, 0, 20, 20), anchor);
        const QPointF mapped = t.map(point);
        QVERIFY2(QLineF(mapped, drawnAt).length() < 1e-9,
                 qPrintable(QStringLiteral("%1,%2").arg(mapped.x()).arg(mapped.y())));
    }

    // Playing a move on an icon ticks repaints only while it runs, and leaves the icon drawn at rest; under
    // reduced motion nothing ticks and the icon stays put.
    void playsOnAnIcon()
    {
        Defaults defaults;
        FakeClock clock;
        FakeScheduler scheduler(clock);
        Motion motion(defaults);
        QWidget icon;
        icon.resize(20, 20);
        auto* helper = new IconMotion(&icon, motion, clock, scheduler);
        helper->setMove(Moves::icon("archive-duotone"), Moves::anchor("archive-duotone"));

        helper->play();
        QCOMPARE(helper->frames().state(), QAbstractAnimation::Running);
        // 100ms in, the move is mid-flight, so the anchor point (10,20) must be drawn at least one
        // unit higher.
        scheduler.advance(100ms);
        QVERIFY(helper->transform(icon.rect()).map(QPointF(10, 20)).y() < 19);
        // By 450ms in all the move has ended, the animation has stopped and the transform is back
        // to identity.
        scheduler.advance(350ms);
        QCOMPARE(helper->frames().state(), QAbstractAnimation::Stopped);
        QVERIFY(helper->transform(icon.rect()).isIdentity());

        // Turning the "animations" setting off reduces motion, so play() must start nothing and
        // leave no work queued.
        defaults.setValue("animations", false);
        helper->play();
        QCOMPARE(helper->frames().state(), QAbstractAnimation::Stopped);
        QCOMPARE(helper->pose(), Pose::rest());
        QCOMPARE(scheduler.pending(), 0);
    }
};

QTEST_MAIN(TestIconMotion)
#include "TestIconMotion.moc"
