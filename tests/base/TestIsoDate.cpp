/*
 * Checks IsoDate's conversion between QDateTime and its one accepted internet date-time text, in
 * both directions. Each read row pairs a text with the expected seconds since the epoch, or with a
 * refusal. Every text is read through both the QString overload and the byte-pointer overload, and
 * the two must agree. The other tests check how writing drops milliseconds, that written text
 * reads back, and which instants isStorable accepts: the same span the reader takes.
 */
#include "base/IsoDate.h"

#include <QTest>

class TestIsoDate : public QObject
{
    Q_OBJECT
private slots:
    // Reading accepts exactly the internet date-time form; everything else is refused, not guessed.
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("secs"); // -1: refused
        QTest::newRow("utc") << "2026-01-31T09:05:00Z" << qint64(1769850300);
        // 10:05 at +01:00 and 08:05 at -01:00 are both 09:05 UTC, so this row and the next expect
        // the same seconds as the utc row.
        QTest::newRow("offset") << "2026-01-31T10:05:00+01:00" << qint64(1769850300);
        QTest::newRow("negative offset") << "2026-01-31T08:05:00-01:00" << qint64(1769850300);
        QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << qint64(1709164800);
        QTest::newRow("year one") << "0001-01-01T00:00:00Z" << qint64(-62135596800);
        QTest::newRow("last second") << "9999-12-31T23:59:59Z" << qint64(253402300799);
        QTest::newRow("fraction") << "2026-01-31T09:05:00.5Z" << qint64(-1);
        QTest::newRow("no zone") << "2026-01-31T09:05:00" << qint64(-1);
        QTest::newRow("space") << "2026-01-31 09:05:00Z" << qint64(-1);
        QTest::newRow("feb 30") << "2026-02-30T09:05:00Z" << qint64(-1);
        QTest::newRow("not leap") << "2100-02-29T00:00:00Z" << qint64(-1);
        QTest::newRow("hour 24") << "2026-01-31T24:00:00Z" << qint64(-1);
        QTest::newRow("year zero") << "0000-12-31T23:59:59Z" << qint64(-1);
        // 23:59:59 at -01:00 is 00:59:59 UTC on the first day of year 10000, past the last-second
        // row, so the offset alone takes it out of range.
        QTest::newRow("into year 10000") << "9999-12-31T23:59:59-01:00" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("lower z") << "2026-01-31T09:05:00z" << qint64(-1);
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(qint64, secs);
        const auto date = IsoDate::read(text);
        const QByteArray utf8 = text.toUtf8();
        // The UTF-8 bytes are passed with an explicit length, so this overload never looks for a
        // terminating zero.
        const auto fromBytes = IsoDate::read(utf8.constData(), utf8.size());
        if (secs == -1) {
            QVERIFY(!date);
            QVERIFY(!fromBytes);
        } else {
            QVERIFY(date);
            QCOMPARE(date->toSecsSinceEpoch(), secs);
            QCOMPARE(fromBytes, date);
        }
    }

    // Writing drops sub-second parts towards the past and always produces a text the reader takes back.
    void writeRoundTrips()
    {
        // 1769850300999 ms is 09:05:00.999 UTC; the 999 ms are dropped, not rounded up to
        // 09:05:01.
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(1769850300999, Qt::UTC);
        QCOMPARE(IsoDate::write(t), QStringLiteral("2026-01-31T09:05:00Z"));
        QCOMPARE(IsoDate::write(QDateTime::fromSecsSinceEpoch(-62135596800, Qt::UTC)),
                 QStringLiteral("0001-01-01T00:00:00Z"));
        const QDateTime beforeEpoch = QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC);
        // -1500 ms lies between -2000 and -1000 ms. Dropping towards the past gives -2000 ms, so
        // the text ends in :58, not :59, and wholeSeconds gives the same instant.
        QCOMPARE(IsoDate::write(beforeEpoch), QStringLiteral("1969-12-31T23:59:58Z"));
        QCOMPARE(IsoDate::wholeSeconds(beforeEpoch).toMSecsSinceEpoch(), qint64(-2000));
        for (qint64 s : {qint64(0), qint64(951782400), qint64(253402300799)}) {
            const QDateTime d = QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
            QCOMPARE(IsoDate::read(IsoDate::write(d)), d);
        }
    }

    // The two out-of-range instants sit one second past the last and before the first instant the
    // reader accepts, and an invalid QDateTime is refused outright.
    void storableRange()
    {
        QVERIFY(IsoDate::isStorable(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)));
        QVERIFY(!IsoDate::isStorable(QDateTime()));
        QVERIFY(!IsoDate::isStorable(QDateTime::fromSecsSinceEpoch(253402300800, Qt::UTC)));
        QVERIFY(!IsoDate::isStorable(QDateTime::fromSecsSinceEpoch(-62135596801, Qt::UTC)));
    }
};

QTEST_GUILESS_MAIN(TestIsoDate)
#include "TestIsoDate.moc"
