/*
 * Checks SwipeTracker, which turns one window's scroll events into a swipe that can close the
 * viewer: a Began event opens a gesture, Changed events move it, and an Ended event decides it.
 * Each feed() call returns an answer whose close, haptic and springBack flags the tests read,
 * while swipe() and progress() report the travel so far. The data rows pin the limits the gesture
 * test traces: a closing distance of 110, a direction decided by the first large enough event,
 * travel held at zero or above, and cases where nothing moves at all.
 */
#include "viewing/SwipeTracker.h"

#include <QList>
#include <QPointF>
#include <QTest>

using Phase = SwipeTracker::Phase;

class TestSwipeTracker : public QObject
{
    Q_OBJECT
private slots:
    // One gesture per row: a began event, the changed events (dx, dy) in order, then the release. Which
    // gestures close the viewer, how far the rest travelled, and how often the armed state flipped.
    void gesture_data()
    {
        QTest::addColumn<QList<QPointF>>("moves");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("precise");
        QTest::addColumn<bool>("momentum");
        QTest::addColumn<bool>("canGoBack");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<double>("travel"); // before the release
        QTest::addColumn<int>("haptics");
        QTest::addColumn<bool>("close");
        using M = QList<QPointF>;
        // Without natural scrolling, fingers moving right give a negative dx.
        QTest::newRow("110 closes") << M{{-50, 0}, {-60, 0}} << false << true << false << false << true << 110.0 << 1
                                    << true;
        // A travel of 109.9 is just under the closing distance, so the release springs back
        // instead of closing.
        QTest::newRow("109.9 springs back")
            << M{{-50, 0}, {-59.9, 0}} << false << true << false << false << true << 109.9 << 0 << false;
        QTest::newRow("natural scrolling")
            << M{{50, 0}, {60, 0}} << true << true << false << false << true << 110.0 << 1 << true;
        // The first event decides the direction: 3 across against 2 down is refused, so the -200
        // after it adds nothing; 3.1 against 2 takes, and both moves count, 3.1 + 200 = 203.1.
        QTest::newRow("3 against 2 refuses")
            << M{{-3, 2}, {-200, 0}} << false << true << false << false << true << 0.0 << 0 << false;
        QTest::newRow("3.1 against 2 takes")
            << M{{-3.1, 2}, {-200, 0}} << false << true << false << false << true << 203.1 << 1 << true;
        // Events of 1 and 2 decide no direction and add no travel, so only the 120 counts.
        QTest::newRow("small events decide nothing")
            << M{{-1, 1}, {-2, 0}, {-120, 0}} << false << true << false << false << true << 120.0 << 1 << true;
        QTest::newRow("leftward start refuses")
            << M{{20, 0}, {-200, 0}} << false << true << false << false << true << 0.0 << 0 << false;
        // Travel goes to 20, then +100 would take it to -80 and it is held at 0, then -30 brings
        // it to 30.
        QTest::newRow("never below zero")
            << M{{-20, 0}, {100, 0}, {-30, 0}} << false << true << false << false << true << 30.0 << 0 << false;
        // Reaching 120 passes 110 and arms the close once; falling back to 100 disarms it, a
        // second haptic answer.
        QTest::newRow("back under 110 flips twice")
            << M{{-120, 0}, {20, 0}} << false << true << false << false << true << 100.0 << 2 << false;
        // Momentum, a page with history to go back to, a pointer outside the view and an imprecise
        // wheel each leave the travel at zero.
        QTest::newRow("momentum") << M{{-200, 0}} << false << true << true << false << true << 0.0 << 0 << false;
        QTest::newRow("page history") << M{{-200, 0}} << false << true << false << true << true << 0.0 << 0 << false;
        QTest::newRow("outside the page")
            << M{{-200, 0}} << false << true << false << false << false << 0.0 << 0 << false;
        QTest::newRow("mouse wheel") << M{{-200, 0}} << false << false << false << false << true << 0.0 << 0 << false;
    }
    void gesture()
    {
        QFETCH(QList<QPointF>, moves);
        QFETCH(bool, inverted);
        QFETCH(bool, precise);
        QFETCH(bool, momentum);
        QFETCH(bool, canGoBack);
        QFETCH(bool, inside);
        QFETCH(double, travel);
        QFETCH(int, haptics);
        QFETCH(bool, close);
        SwipeTracker tracker;
        SwipeTracker::Scroll scroll;
        scroll.inverted = inverted;
        scroll.precise = precise;
        scroll.canGoBack = canGoBack;
        scroll.insideView = inside;
        scroll.phase = Phase::Began;
        // The began event only opens the gesture and never closes anything.
        QVERIFY(!tracker.feed(scroll).close);
        scroll.phase = Phase::Changed;
        scroll.momentum = momentum;
        int flips = 0;
        for (const QPointF& move : moves) {
            scroll.dx = move.x();
            scroll.dy = move.y();
            const auto answer = tracker.feed(scroll);
            // No changed event closes the viewer however far it travels; only the release does.
            QVERIFY(!answer.close);
            flips += answer.haptic ? 1 : 0;
        }
        // Compared within 1e-9 because travel sums fractional deltas such as 3.1 + 200.
        QVERIFY(qAbs(tracker.swipe() - travel) < 1e-9);
        QCOMPARE(flips, haptics);
        scroll.phase = Phase::Ended;
        scroll.momentum = false;
        const auto release = tracker.feed(scroll);
        QCOMPARE(release.close, close);
        // A release that does not close springs back only when there was travel to undo.
        QCOMPARE(release.springBack, !close && travel > 0);
        // After the release the gesture is over: later movement does nothing until the next began.
        scroll.phase = Phase::Changed;
        scroll.dx = -300;
        tracker.feed(scroll);
        // A closed gesture keeps its travel, one that sprang back was reset to zero, and the extra
        // -300 changes neither.
        QCOMPARE(tracker.swipe() > 0, close);
    }

    // Events of another window are ignored, even mid-gesture.
    void otherWindow()
    {
        SwipeTracker tracker;
        tracker.feed({Phase::Began});
        // The aggregate fields run phase, dx, dy.
        SwipeTracker::Scroll scroll{Phase::Changed, -200, 0};
        scroll.sameWindow = false;
        tracker.feed(scroll);
        QCOMPARE(tracker.swipe(), 0.0);
        // Back in the same window the same event counts in full; the ignored one left nothing
        // behind.
        scroll.sameWindow = true;
        tracker.feed(scroll);
        QCOMPARE(tracker.swipe(), 200.0);
        QCOMPARE(tracker.progress(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestSwipeTracker)
#include "TestSwipeTracker.moc"
