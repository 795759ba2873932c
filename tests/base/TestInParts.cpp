#include "base/InParts.h"

#include <QTest>
#include <atomic>
#include <vector>

class TestInParts : public QObject
{
    Q_OBJECT
private slots:
    // Work split into parts covers every item once and no part is larger than asked, whatever the count, the size
    // of a part and the helpers.
    void partsCoverEveryItemOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perPart");
        QTest::addColumn<int>("helpers");
        QTest::newRow("none") << 0 << 50 << 4;
        QTest::newRow("one") << 1 << 50 << 4;
        QTest::newRow("one whole part") << 50 << 50 << 4;
        QTest::newRow("one more than a part") << 51 << 50 << 4;
        QTest::newRow("many parts") << 1000 << 7 << 4;
        QTest::newRow("many parts, no helper") << 1000 << 7 << 0;
        QTest::newRow("more helpers than the pool has") << 1000 << 7 << 64;
    }
    void partsCoverEveryItemOnce()
    {
        QFETCH(int, count);
        QFETCH(int, perPart);
        QFETCH(int, helpers);
        QThreadPool pool;
        pool.setMaxThreadCount(3);
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(count));
        std::atomic<bool> badPart{false};
        inParts(
            count, perPart,
            [&](qsizetype from, qsizetype to) {
                if (from >= to || to - from > perPart || to > count)
                    badPart = true;
                for (qsizetype i = from; i < to; ++i)
                    ++visits[std::size_t(i)];
            },
            pool, helpers);
        QVERIFY(!badPart);
        for (int i = 0; i < count; ++i)
            QCOMPARE(visits[std::size_t(i)].load(), 1);
    }

    // Parts that split their own work again on the same pool all finish, with every thread of the pool taken.
    void partsWithinPartsFinish()
    {
        std::atomic<int> done{0};
        inParts(64, 1, [&](qsizetype, qsizetype) {
            inParts(100, 10, [&](qsizetype from, qsizetype to) { done += int(to - from); });
        });
        QCOMPARE(done.load(), 6400);
    }

    // With every thread of the pool busy, the thread that asks does all the parts itself and does not wait for
    // the pool.
    void busyPoolLeavesTheWorkToTheCaller()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        std::atomic<bool> release{false};
        pool.start([&] {
            while (!release)
                QThread::msleep(1);
        });
        std::atomic<int> done{0};
        inParts(
            100, 10, [&](qsizetype from, qsizetype to) { done += int(to - from); }, pool, 4);
        QCOMPARE(done.load(), 100);
        release = true;
        pool.waitForDone();
    }
};

QTEST_GUILESS_MAIN(TestInParts)
#include "TestInParts.moc"
