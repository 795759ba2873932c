#include "base/Defaults.h"
#include "motion/Motion.h"
#include "motion/MotionCurve.h"
#include "motion/Spring.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

class TestMotionCurves : public QObject
{
    Q_OBJECT
private slots:
    // Every spring stays within 0.1 % of its target from the settle time it reports on, and that time is
    // tight: just before it the spring is still outside.
    void springSettles_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::newRow("snappy") << 0.35 << 0.75;
        QTest::newRow("place") << 0.34 << 0.72;
        QTest::newRow("beat") << 0.12 << 0.7;
        QTest::newRow("bouncy") << 0.5 << 0.2;
        QTest::newRow("critical") << 0.4 << 1.0;
        QTest::newRow("overdamped") << 0.3 << 1.6;
        QTest::newRow("heavily overdamped") << 0.3 << 4.0;
    }
    void springSettles()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        const Spring spring(response, damping);
        const double settle = spring.settleSeconds();
        QVERIFY(settle > 0);
        QCOMPARE(spring.value(0), 0.0);
        for (int i = 0; i <= 20000; ++i) {
            const double t = settle * (1 + i / 2000.0);
            QVERIFY2(std::abs(spring.value(t) - 1) <= Spring::kSettleTolerance + 1e-12, qPrintable(QString::number(t)));
        }
        QVERIFY(std::abs(spring.value(settle * 0.999) - 1) > Spring::kSettleTolerance);
        QCOMPARE(spring.valueForProgress(1), 1.0);
    }

    // At damping 1 and above a spring creeps in: it never passes its target and never turns back. Below 1 it
    // overshoots.
    void overshootOnlyBelowCritical_data()
    {
        QTest::addColumn<double>("damping");
        QTest::addColumn<bool>("overshoots");
        QTest::newRow("0.7") << 0.7 << true;
        QTest::newRow("0.9") << 0.9 << true;
        QTest::newRow("1") << 1.0 << false;
        QTest::newRow("1.0000001") << 1.0000001 << false;
        QTest::newRow("2") << 2.0 << false;
    }
    void overshootOnlyBelowCritical()
    {
        QFETCH(double, damping);
        QFETCH(bool, overshoots);
        const Spring spring(0.3, damping);
        double previous = 0;
        double highest = 0;
        bool steady = true;
        for (int i = 1; i <= 6000; ++i) {
            const double v = spring.value(i * spring.settleSeconds() / 2000);
            highest = std::max(highest, v);
            steady = steady && v >= previous - 1e-15;
            previous = v;
        }
        QCOMPARE(highest > 1, overshoots);
        if (!overshoots)
            QVERIFY(steady);
    }

    // The two Béziers are exact: a point taken straight off the parametric curve is met by our solver, and by
    // the QEasingCurve handed to animations.
    void beziersExact_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("quick") << 0;
        QTest::newRow("gentle") << 1;
    }
    void beziersExact()
    {
        QFETCH(int, which);
        const MotionCurve& curve = which == 0 ? Motion::quick() : Motion::gentle();
        const QEasingCurve easing = curve.easingCurve();
        const QPointF a = curve.control1(), b = curve.control2();
        for (int i = 0; i <= 100; ++i) {
            const double s = i / 100.0, r = 1 - s;
            const double x = 3 * r * r * s * a.x() + 3 * r * s * s * b.x() + s * s * s;
            const double y = 3 * r * r * s * a.y() + 3 * r * s * s * b.y() + s * s * s;
            QVERIFY(std::abs(curve.valueForProgress(x) - y) < 1e-9);
            QVERIFY(std::abs(easing.valueForProgress(x) - y) < 1e-4);
        }
    }

    // The named animations carry their tuned numbers; snappy and place are two different springs, and each
    // spring's QEasingCurve is the solver's own shape over its settle time.
    void namedCurves()
    {
        QCOMPARE(Motion::quick().kind(), MotionCurve::Kind::Bezier);
        QCOMPARE(Motion::quick().control1(), QPointF(0.2, 0.8));
        QCOMPARE(Motion::quick().control2(), QPointF(0.2, 1.0));
        QCOMPARE(Motion::quick().duration().count(), 220);
        QCOMPARE(Motion::gentle().control1(), QPointF(0.45, 0));
        QCOMPARE(Motion::gentle().control2(), QPointF(0.2, 1.0));
        QCOMPARE(Motion::gentle().duration().count(), 600);
        QCOMPARE(Motion::snappy().springModel().response(), 0.35);
        QCOMPARE(Motion::snappy().springModel().damping(), 0.75);
        QCOMPARE(Motion::place().springModel().response(), 0.34);
        QCOMPARE(Motion::place().springModel().damping(), 0.72);
        QVERIFY(!(Motion::snappy() == Motion::place()));
        QCOMPARE(Motion::snappy().duration().count(),
                 std::llround(Motion::snappy().springModel().settleSeconds() * 1000));

        const QEasingCurve snappy = Motion::snappy().easingCurve();
        const QEasingCurve place = Motion::place().easingCurve();
        bool differ = false;
        for (int i = 0; i <= 200; ++i) {
            const double p = i / 200.0;
            QVERIFY(std::abs(snappy.valueForProgress(p) - Motion::snappy().valueForProgress(p)) < 1e-9);
            QVERIFY(std::abs(place.valueForProgress(p) - Motion::place().valueForProgress(p)) < 1e-9);
            differ = differ || snappy.valueForProgress(p) != place.valueForProgress(p);
        }
        QVERIFY(differ);
        // A spring of another response but the same damping shares the shape, stretched in time.
        const MotionCurve slower = MotionCurve::spring(0.7, 0.75);
        QCOMPARE(slower.easingCurve().valueForProgress(0.3), snappy.valueForProgress(0.3));
        QVERIFY(std::abs(slower.valueForProgress(0.3) - snappy.valueForProgress(0.3)) < 1e-9);
        QCOMPARE(slower.duration().count(), std::llround(Motion::snappy().springModel().settleSeconds() * 2000));
    }

    // Motion is reduced by the desktop, or by the Boolean false under "animations"; an absent key, the text
    // "false" or a number leave it on.
    void reduced_data()
    {
        QTest::addColumn<QVariant>("animations");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("absent") << QVariant() << false << false;
        QTest::newRow("true") << QVariant(true) << false << false;
        QTest::newRow("false") << QVariant(false) << false << true;
        QTest::newRow("text false") << QVariant("false") << false << false;
        QTest::newRow("number 0") << QVariant(0) << false << false;
        QTest::newRow("desktop, animations true") << QVariant(true) << true << true;
        QTest::newRow("desktop, absent") << QVariant() << true << true;
    }
    void reduced()
    {
        QFETCH(QVariant, animations);
        QFETCH(bool, desktop);
        QFETCH(bool, reduced);
        Defaults defaults;
        defaults.setValue("animations", animations);
        Motion motion(defaults, [&desktop] { return desktop; });
        QCOMPARE(motion.reduced(), reduced);
    }

    // The switch is read at every question: a later change of either setting counts at once.
    void reducedIsNeverCached()
    {
        Defaults defaults;
        bool desktop = false;
        Motion motion(defaults);
        QVERIFY(!motion.reduced());
        motion.setDesktopSetting([&desktop] { return desktop; });
        desktop = true;
        QVERIFY(motion.reduced());
        desktop = false;
        defaults.setValue("animations", false);
        QVERIFY(motion.reduced());
        defaults.remove("animations");
        QVERIFY(!motion.reduced());
    }

    // With motion reduced, animate() still applies the change, at once and before it returns; otherwise the
    // animation runs for the curve's duration with its shape.
    void animate()
    {
        Defaults defaults;
        Motion motion(defaults);
        QVariantAnimation animation;
        animation.setStartValue(0.0);
        animation.setEndValue(0.0);
        animation.setCurrentTime(0);

        motion.animate(animation, 10.0, Motion::place());
        QCOMPARE(animation.state(), QAbstractAnimation::Running);
        QCOMPARE(animation.duration(), int(Motion::place().duration().count()));
        QCOMPARE(animation.endValue().toDouble(), 10.0);
        QCOMPARE(animation.easingCurve().valueForProgress(0.2), Motion::place().valueForProgress(0.2));

        defaults.setValue("animations", false);
        QSignalSpy changed(&animation, &QVariantAnimation::valueChanged);
        motion.animate(animation, 4.0, Motion::place());
        QCOMPARE(animation.state(), QAbstractAnimation::Stopped);
        QCOMPARE(animation.currentValue().toDouble(), 4.0);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().first().toDouble(), 4.0);
    }
};

QTEST_GUILESS_MAIN(TestMotionCurves)
#include "TestMotionCurves.moc"
