#include "base/Defaults.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "toasts/LiquidModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr double kTolerance = 0.01;

// One drop under a housing 32 points high, on a clock the test steps.
struct Drop
{
    Defaults defaults;
    FakeClock clock;
    Motion motion{defaults};
    LiquidModel model{NotchMetrics{200, 32}, motion, clock};
    QDateTime start = clock.now();

    QDateTime at(double seconds) const { return start.addMSecs(qRound64(seconds * 1000)); }
    void reduceMotion() { defaults.setValue(QStringLiteral("animations"), false); }
};

bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= kTolerance;
}

} // namespace

class TestLiquidModel : public QObject
{
    Q_OBJECT
private slots:
    // The worked path for H = 32. Growing: the blob falls out on a neck, reaches the pill line and stretches
    // into the 380-wide pill while the content fades in from 0.38 to 0.6 s. Retracting, timed from hide():
    // the same path backwards, the content gone after a quarter of it, ending as the first keyframe's blob.
    void workedValues_data()
    {
        QTest::addColumn<bool>("retracting");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("neck");
        QTest::addColumn<double>("content");
        QTest::newRow("growing 0 s") << false << 0.0 << 0.0 << 56.0 << 26.0 << 0.0 << 0.0;
        QTest::newRow("growing 0.05 s") << false << 0.05 << 22.16 << 66.71 << 57.23 << 38.59 << 0.0;
        QTest::newRow("growing 0.1 s") << false << 0.1 << 38.63 << 73.85 << 67.99 << 45.27 << 0.0;
        QTest::newRow("growing 0.2 s") << false << 0.2 << 46.86 << 190.72 << 63.89 << 15.51 << 0.0;
        QTest::newRow("growing 0.3 s") << false << 0.3 << 46.0 << 318.41 << 64.0 << 2.29 << 0.0;
        QTest::newRow("growing 0.4 s") << false << 0.4 << 46.0 << 368.46 << 64.0 << 0.45 << 0.091;
        QTest::newRow("growing 0.55 s") << false << 0.55 << 46.0 << 380.0 << 64.0 << 0.0 << 0.773;
        QTest::newRow("growing 0.6 s") << false << 0.6 << 46.0 << 380.0 << 64.0 << 0.0 << 1.0;
        QTest::newRow("growing 5 s") << false << 5.0 << 46.0 << 380.0 << 64.0 << 0.0 << 1.0;
        QTest::newRow("retracting 0.05 s") << true << 0.05 << 46.0 << 374.04 << 64.0 << 0.27 << 0.556;
        QTest::newRow("retracting 0.113 s") << true << 0.113 << 46.0 << 345.315 << 64.0 << 1.16 << 0.0;
        QTest::newRow("retracting 0.3 s") << true << 0.3 << 44.83 << 85.57 << 64.46 << 33.07 << 0.0;
        QTest::newRow("retracting 0.45 s") << true << 0.45 << 0.0 << 56.0 << 26.0 << 0.0 << 0.0;
        QTest::newRow("retracting 2 s") << true << 2.0 << 0.0 << 56.0 << 26.0 << 0.0 << 0.0;
    }
    void workedValues()
    {
        QFETCH(bool, retracting);
        QFETCH(double, seconds);
        QFETCH(double, y);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, neck);
        QFETCH(double, content);
        Drop drop;
        drop.model.frame(drop.at(0));
        QDateTime from = drop.start;
        if (retracting) {
            drop.clock.set(drop.at(3));
            drop.model.hide();
            from = *drop.model.hiddenAt();
        }
        const LiquidModel::Frame f = drop.model.frame(from.addMSecs(qRound64(seconds * 1000)));
        QVERIFY2(near(f.drop.y(), y), qPrintable(QString::number(f.drop.y())));
        QVERIFY2(near(f.drop.width(), width), qPrintable(QString::number(f.drop.width())));
        QVERIFY2(near(f.drop.height(), height), qPrintable(QString::number(f.drop.height())));
        QVERIFY2(near(f.neck, neck), qPrintable(QString::number(f.neck)));
        QVERIFY2(std::abs(f.content - content) <= 0.001, qPrintable(QString::number(f.content)));
        QCOMPARE(f.drop.x(), 0.0);
    }

    // The path itself, by progress: keyframes are met exactly, a housing 0 high gives a 22-high blob and a
    // pill top at 14, and a progress outside the margin is held to it.
    void shapeByProgress_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("notch");
        QTest::addColumn<QRectF>("drop");
        QTest::addColumn<double>("neck");
        QTest::newRow("key 0.3") << 0.3 << 32.0 << QRectF(0, 30, 72, 66) << 48.0;
        QTest::newRow("key 0.55") << 0.55 << 32.0 << QRectF(0, 46, 96, 64) << 30.0;
        QTest::newRow("key 0.8") << 0.8 << 32.0 << QRectF(0, 46, 270, 64) << 6.0;
        // A quarter through the retraction (0.1125 s, finer than the clock's millisecond).
        QTest::newRow("retraction q 0.25") << 1 - std::pow(0.25, 1.8) << 32.0 << QRectF(0, 46, 345.67, 64) << 1.148;
        QTest::newRow("no housing, key 0") << 0.0 << 0.0 << QRectF(0, 0, 56, 22) << 0.0;
        QTest::newRow("no housing, pill") << 1.0 << 0.0 << QRectF(0, 14, 380, 64) << 0.0;
        QTest::newRow("below the margin")
            << -3.0 << 32.0 << LiquidModel::shape(-0.05, 32).drop << LiquidModel::shape(-0.05, 32).neck;
        QTest::newRow("above the margin")
            << 9.0 << 32.0 << LiquidModel::shape(1.08, 32).drop << LiquidModel::shape(1.08, 32).neck;
    }
    void shapeByProgress()
    {
        QFETCH(double, p);
        QFETCH(double, notch);
        QFETCH(QRectF, drop);
        QFETCH(double, neck);
        const LiquidModel::Frame f = LiquidModel::shape(p, notch);
        QVERIFY2(near(f.drop.y(), drop.y()) && near(f.drop.width(), drop.width()) &&
                     near(f.drop.height(), drop.height()),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(f.drop.y()).arg(f.drop.width()).arg(f.drop.height())));
        QVERIFY2(near(f.neck, neck), qPrintable(QString::number(f.neck)));
        QVERIFY(f.drop.width() >= 20 && f.drop.height() >= 20 && f.neck >= 0);
    }

    // A housing counts only with a top inset and both areas beside it; otherwise the height is what the
    // desktop reserves along the top (a top bar, or nothing).
    void notchMetrics_data()
    {
        QTest::addColumn<double>("inset");
        QTest::addColumn<bool>("areas");
        QTest::addColumn<double>("availableTop");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("housing") << 38.0 << true << 38.0 << 1512.0 - 660 - 660 << 38.0;
        QTest::newRow("inset without areas") << 38.0 << false << 24.0 << 0.0 << 24.0;
        QTest::newRow("top bar") << 0.0 << false << 32.0 << 0.0 << 32.0;
        QTest::newRow("nothing at the top") << 0.0 << false << 0.0 << 0.0 << 0.0;
    }
    void notchMetrics()
    {
        QFETCH(double, inset);
        QFETCH(bool, areas);
        QFETCH(double, availableTop);
        QFETCH(double, width);
        QFETCH(double, height);
        NotchMetrics::Screen screen{
            QRectF(0, 0, 1512, 982), QRectF(0, availableTop, 1512, 982 - availableTop), inset, {}, {}};
        if (areas) {
            screen.leftAreaWidth = 660;
            screen.rightAreaWidth = 660;
        }
        const NotchMetrics m = NotchMetrics::measure(screen);
        QCOMPARE(m.width, width);
        QCOMPARE(m.height, height);
    }

    // Derived sizes come from the housing height: pill 14 below it, panel the pill plus 40.
    void derivedSizes()
    {
        Drop drop;
        QCOMPARE(drop.model.pillTop(), 46.0);
        QCOMPARE(drop.model.panelHeight(), 150.0);
    }

    // The first frame fixes the start without telling observers; hide() twice keeps the first time; content
    // and hiding tell observers once each.
    void timesAndObservers()
    {
        Drop drop;
        QSignalSpy changed(&drop.model, &LiquidModel::changed);
        QVERIFY(!drop.model.shownAt());
        drop.model.frame(drop.at(0.2));
        drop.model.frame(drop.at(0.5));
        QCOMPARE(*drop.model.shownAt(), drop.at(0.2));
        QCOMPARE(changed.count(), 0);

        drop.model.setContent({QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"), {}, {}}, drop.at(1));
        QCOMPARE(drop.model.content()->title, QStringLiteral("Plucked!"));
        QCOMPARE(*drop.model.contentAt(), drop.at(1));
        QCOMPARE(changed.count(), 1);

        drop.clock.set(drop.at(2));
        drop.model.hide();
        drop.clock.set(drop.at(2.3));
        drop.model.hide();
        QCOMPARE(*drop.model.hiddenAt(), drop.at(2));
        QCOMPARE(changed.count(), 2);
    }

    // Reduced motion: the finished pill at once with its content, both gone at once when hidden; switching it
    // on during a drop shows the pill from the next frame.
    void reducedMotion()
    {
        Drop drop;
        drop.model.frame(drop.at(0));
        QVERIFY(drop.model.frame(drop.at(0.1)).drop.width() < 380);

        drop.reduceMotion();
        LiquidModel::Frame f = drop.model.frame(drop.at(0.1));
        QCOMPARE(f.drop, QRectF(0, 46, 380, 64));
        QCOMPARE(f.neck, 0.0);
        QCOMPARE(f.content, 1.0);
        Drop still;
        still.reduceMotion();
        QCOMPARE(still.model.frame(still.at(0)).content, 1.0);

        drop.clock.set(drop.at(1));
        drop.model.hide();
        QCOMPARE(drop.model.frame(drop.at(1)).content, 0.0);
        QCOMPARE(drop.model.frame(drop.at(1)).opacity, 0.0);
        f = drop.model.frame(drop.at(1.5));
        QCOMPARE(f.content, 0.0);
        QCOMPARE(f.opacity, 0.0);
        QCOMPARE(f.drop, QRectF(0, 46, 380, 64));
    }
};

QTEST_GUILESS_MAIN(TestLiquidModel)
#include "TestLiquidModel.moc"
