#include "base/Defaults.h"
#include "base/ReviewAsk.h"
#include "support/FakeClock.h"

#include <QTest>

using namespace std::chrono_literals;

class TestReviewAsk : public QObject
{
    Q_OBJECT

    FakeClock m_clock;

    double now() const { return double(m_clock.now().toMSecsSinceEpoch()) / 1000.0; }

private slots:
    // The ask shows from the 25th pluck on, once a week has passed since the first pluck on record.
    void thresholds_data()
    {
        QTest::addColumn<qint64>("plucks");
        QTest::addColumn<QVariant>("firstPluckAgo"); // seconds; invalid when absent
        QTest::addColumn<bool>("due");
        QTest::newRow("24 plucks, ten days") << qint64(24) << QVariant(864'000.0) << false;
        QTest::newRow("25 plucks, ten days") << qint64(25) << QVariant(864'000.0) << true;
        QTest::newRow("604,799 s") << qint64(100) << QVariant(604'799.0) << false;
        QTest::newRow("604,800 s") << qint64(100) << QVariant(604'800.0) << true;
        QTest::newRow("no first pluck") << qint64(100) << QVariant() << false;
    }
    void thresholds()
    {
        QFETCH(qint64, plucks);
        QFETCH(QVariant, firstPluckAgo);
        QFETCH(bool, due);
        Defaults defaults;
        defaults.setValue("pluckCount", plucks);
        if (firstPluckAgo.isValid())
            defaults.setValue("firstPluckAt", now() - firstPluckAgo.toDouble());
        QCOMPARE(ReviewAsk::due(defaults, m_clock), due);
    }

    // The 25th pluck makes a ten-day-old habit due; a missing first time is stored anew by the next pluck and
    // then holds the ask back for seven more days.
    void plucksDriveTheAsk()
    {
        Defaults defaults;
        defaults.setValue("pluckCount", qint64(24));
        defaults.setValue("firstPluckAt", now() - 864'000);
        QVERIFY(!ReviewAsk::due(defaults, m_clock));
        ReviewAsk::notePluck(defaults, m_clock);
        QVERIFY(ReviewAsk::due(defaults, m_clock));

        defaults.remove("firstPluckAt");
        QVERIFY(!ReviewAsk::due(defaults, m_clock));
        ReviewAsk::notePluck(defaults, m_clock);
        m_clock.advance(604'799s);
        QVERIFY(!ReviewAsk::due(defaults, m_clock));
        m_clock.advance(1s);
        QVERIFY(ReviewAsk::due(defaults, m_clock));
    }

    // Once answered, the ask never comes back.
    void doneIsForGood()
    {
        Defaults defaults;
        defaults.setValue("pluckCount", qint64(30));
        defaults.setValue("firstPluckAt", now() - 864'000);
        QVERIFY(ReviewAsk::due(defaults, m_clock));
        ReviewAsk::done(defaults);
        QCOMPARE(defaults.value("reviewAskDone"), QVariant(true));
        ReviewAsk::notePluck(defaults, m_clock);
        m_clock.advance(std::chrono::hours(24 * 365));
        QVERIFY(!ReviewAsk::due(defaults, m_clock));
    }
};

QTEST_GUILESS_MAIN(TestReviewAsk)
#include "TestReviewAsk.moc"
