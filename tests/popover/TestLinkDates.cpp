/*
 * Checks LinkDates' labels for saved-link dates against a fixed now in U.S. English. The labels
 * are tested right at each threshold, the local day across daylight-saving and time-zone switches
 * (set through TZ and tzset), and the month-and-day format for each locale. copyLink and
 * moveTargets are tested too. Every test function sets up its own values, and the zone test always
 * puts UTC back when it ends.
 */
#include "PopoverFixture.h"
#include "linkactions/CopyLink.h"
#include "linkactions/LinkDates.h"
#include "linkactions/MoveTargets.h"

#include <QScopeGuard>
#include <QTest>
#include <ctime>

namespace {

// A fixed locale keeps weekday and month names the same on every machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// A Wednesday, 4 March 2026, 12:00 UTC; the tests run in UTC.
const QDateTime kNow = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

} // namespace

class TestLinkDates : public QObject
{
    Q_OBJECT
private slots:
    // Each bound is strict, every future date is "now", and number and letter have no space between them.
    void shortDate_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("library");
        // Each age is taken away from kNow, so a negative age is a date in the future. 59 900 ms
        // is below the 60 000 ms bound and still reads as now.
        QTest::newRow("59.9 s") << qint64(59'900) << "now"
                                << "Just now";
        QTest::newRow("60 s") << qint64(60'000) << "1m"
                              << "1m ago";
        // 3 599 000 ms is 59 minutes 59 seconds, which shows as 59m and not 1h.
        QTest::newRow("3599 s") << qint64(3'599'000) << "59m"
                                << "59m ago";
        QTest::newRow("3600 s") << qint64(3'600'000) << "1h"
                                << "1h ago";
        QTest::newRow("86399 s") << qint64(86'399'000) << "23h"
                                 << "23h ago";
        // One full day before Wednesday noon is Tuesday noon, so the weekday takes over here.
        QTest::newRow("86400 s: weekday") << qint64(86'400'000) << "Tue"
                                          << "Tue";
        // One second short of seven days is Wednesday 25 February at 12:00:01, still labelled by
        // its weekday.
        QTest::newRow("604799 s: still the weekday") << qint64(604'799'000) << "Wed"
                                                     << "Wed";
        // Exactly seven days back is Wednesday 25 February at noon, which switches to month and
        // day.
        QTest::newRow("604800 s: month and day") << qint64(604'800'000) << "Feb 25"
                                                 << "Feb 25";
        // 365 days before 4 March 2026 is 4 March 2025, and the year is not shown.
        QTest::newRow("a year ago") << qint64(365) * 86'400'000 << "Mar 4"
                                    << "Mar 4";
        QTest::newRow("one hour ahead") << qint64(-3'600'000) << "now"
                                        << "Just now";
        QTest::newRow("a week ahead") << qint64(-604'800'000) << "now"
                                      << "Just now";
    }
    void shortDate()
    {
        QFETCH(qint64, ageMs);
        QFETCH(QString, text);
        QFETCH(QString, library);
        const QDateTime date = kNow.addMSecs(-ageMs);
        QCOMPARE(LinkDates::shortDate(date, kNow, kEnglish), text);
        QCOMPARE(LinkDates::libraryDate(date, kNow, kEnglish), library);
    }

    // The day of a date is its local day, exactly around a daylight-saving change (days of 23 and 25 hours)
    // and after the time zone changes while running; each row asks for a date of the same day first.
    void localDayAcrossZoneChanges_data()
    {
        QTest::addColumn<QByteArray>("firstZone");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        // Builds UTC instants in 2026.
        const auto utc = [](int month, int day, int hour, int minute) {
            return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
        };
        // Berlin moves to summer time on 29 March 2026, so 22:30 UTC is 00:30 local time on the
        // 30th.
        QTest::newRow("clocks go forward") << QByteArray("Europe/Berlin") << utc(3, 29, 10, 0) << "Mar 29"
                                           << QByteArray("Europe/Berlin") << utc(3, 29, 22, 30) << "Mar 30";
        // Winter time starts on 25 October, so 21:30 UTC on the 24th is 23:30 on the 24th, and
        // 22:30 UTC on the 25th is 23:30 on the 25th.
        QTest::newRow("clocks go back") << QByteArray("Europe/Berlin") << utc(10, 24, 21, 30) << "Oct 24"
                                        << QByteArray("Europe/Berlin") << utc(10, 25, 22, 30) << "Oct 25";
        // 23:30 UTC on 4 March is 08:30 on 5 March in Tokyo, which is nine hours ahead.
        QTest::newRow("another zone") << QByteArray("UTC") << utc(3, 4, 23, 30) << "Mar 4" << QByteArray("Asia/Tokyo")
                                      << utc(3, 4, 23, 30) << "Mar 5";
        QTest::newRow("back to the first zone") << QByteArray("Asia/Tokyo") << utc(3, 4, 23, 30) << "Mar 5"
                                                << QByteArray("UTC") << utc(3, 4, 23, 30) << "Mar 4";
    }
    void localDayAcrossZoneChanges()
    {
        QFETCH(QByteArray, firstZone);
        QFETCH(QDateTime, first);
        QFETCH(QString, firstText);
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        const auto inZone = [](const QByteArray& name) {
            // tzset makes the C library read TZ again, so local-time conversions use the new zone.
            qputenv("TZ", name);
            tzset();
        };
        // Puts UTC back even when a failed comparison leaves the function early, because the other
        // tests expect UTC.
        const auto restore = qScopeGuard([&] { inZone("UTC"); });
        // Every date is more than a week before this now, so each label is a month and a day.
        const QDateTime now(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC);
        inZone(firstZone);
        QCOMPARE(LinkDates::shortDate(first, now, kEnglish), firstText);
        inZone(zone);
        QCOMPARE(LinkDates::shortDate(date, now, kEnglish), text);
        // localDay must match Qt's own local date under the zone now in force.
        QCOMPARE(LinkDates::localDay(date), date.toLocalTime().date());
    }

    // The month and day follow the locale's order and punctuation, without weekday or year.
    void monthDayOrder_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("format");
        QTest::newRow("U.S. English") << kEnglish << "MMM d";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "d. MMM";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "d MMM";
    }
    void monthDayOrder()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, format);
        QCOMPARE(LinkDates::monthDayFormat(locale), format);
    }

    // Only the address goes to the clipboard, confirmed by "Link copied" without Undo.
    void copyLink()
    {
        RecordingPasteboard pasteboard;
        RecordingNotice notice;
        const SavedLink link = SavedLink::make("https://example.com/a?b=c", "A", "Dev", kNow);
        ::copyLink(link, pasteboard, notice);
        QCOMPARE(pasteboard.texts, QStringList{"https://example.com/a?b=c"});
        QCOMPARE(notice.shown.size(), 1);
        QCOMPARE(notice.shown.first().icon, QStringLiteral("copy-duotone"));
        QCOMPARE(notice.shown.first().text, QStringLiteral("Link copied"));
        QVERIFY(!notice.shown.first().undo);
    }

    // The "Move to" folders: every folder but the link's own, compared exactly.
    void moveTargets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("targets");
        // "design" differs from "Design" only in case, so it stays when the link is in Design.
        const QStringList all{"AI", "Design", "Dev", "design"};
        QTest::newRow("in Design") << "Design" << QStringList{"AI", "Dev", "design"};
        // A folder that is not in the list takes nothing away from it.
        QTest::newRow("in the Inbox") << "Inbox" << all;
        QTest::newRow("in a folder that is gone") << "Old" << all;
    }
    void moveTargets()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, targets);
        const SavedLink link = SavedLink::make("https://example.com/", "A", folder, kNow);
        QCOMPARE(::moveTargets({"AI", "Design", "Dev", "design"}, link), targets);
    }
};

QTEST_GUILESS_MAIN(TestLinkDates)
#include "TestLinkDates.moc"
