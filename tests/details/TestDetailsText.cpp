/*
 * Checks the text and state functions behind the link details pane. These cover address
 * shortening, the status line and tooltips, folder and archive labels, the detail rows with their
 * dates, the summary box's state table and the summary line for several picked links. Every slot
 * starts from link(), changes only the fields under test, and compares the returned strings or
 * enum values with data columns through QTEST, or with literals. No widget is created, so the file
 * runs under QTEST_GUILESS_MAIN.
 */
#include "details/BulkSummaryText.h"
#include "details/LinkDetailsText.h"
#include "details/SummaryBoxState.h"

#include <QTest>

namespace {

// Uses a fixed UTC save time so that detailRows can be compared with exact date strings. The link
// starts unread, as linkTexts and detailRows expect.
SavedLink link(const QString& url = QStringLiteral("https://example.com/"))
{
    return SavedLink::make(url, QStringLiteral("T"), QStringLiteral("Dev"),
                           QDateTime(QDate(2026, 1, 31), QTime(9, 5), Qt::UTC));
}

} // namespace

class TestDetailsText : public QObject
{
    Q_OBJECT
private slots:

    // Only one leading http(s) scheme and the "www." right after it go; case matters and nothing else changes.
    void shortAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("https www") << "https://www.example.com/a?b#c"
                                   << "example.com/a?b#c";
        QTest::newRow("http port") << "http://example.com:8080/x"
                                   << "example.com:8080/x";
        QTest::newRow("capital scheme") << "HTTPS://www.example.com/"
                                        << "HTTPS://www.example.com/";
        QTest::newRow("no scheme keeps www") << "www.example.com"
                                             << "www.example.com";
        QTest::newRow("www twice") << "https://www.www.example.com"
                                   << "www.example.com";
        QTest::newRow("capital WWW stays") << "https://WWW.example.com"
                                           << "WWW.example.com";
        QTest::newRow("other scheme") << "ftp://www.example.com"
                                      << "ftp://www.example.com";
    }
    void shortAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(LinkDetailsText::shortAddress(url), shown);
    }

    // The status line, hints and tooltips follow the source and the read and pin state; keys read as on Linux.
    void linkTexts()
    {
        SavedLink l = link();
        QCOMPARE(LinkDetailsText::statusLine(l), "Unread");
        QCOMPARE(LinkDetailsText::openHint(l), "open in browser");
        QCOMPARE(LinkDetailsText::openTooltip(l), "Open in browser (Ctrl+Enter)");
        QCOMPARE(LinkDetailsText::pinTooltip(l), "Pin to favorites (Ctrl+P)");
        QCOMPARE(LinkDetailsText::openKeys(), "Ctrl+Enter");
        // Each change flips one text. The status names the source, the open tooltip names the
        // source instead of "browser", and a pin of 0 counts as pinned, so the tooltip offers
        // Unpin.
        l.openedAt = l.savedAt;
        l.source = QStringLiteral("Firefox");
        l.pin = 0;
        QCOMPARE(LinkDetailsText::statusLine(l), "Opened · plucked from Firefox");
        QCOMPARE(LinkDetailsText::openTooltip(l), "Open in Firefox (Ctrl+Enter)");
        QCOMPARE(LinkDetailsText::pinTooltip(l), "Unpin (Ctrl+P)");
        l.title = QStringLiteral("A \"B\"");
        // Straight quotes in the title are kept as they are inside the curly quotes the message
        // adds.
        QCOMPARE(LinkDetailsText::deleteMessage(l), "“A \"B\"” will be gone for good. This can't be undone.");
    }

    // The folder control: the archive box names the folder a link was in; "Sorting…" only while it waits.
    void folderTexts_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("autoSort");
        QTest::addColumn<int>("noFit"); // -1 absent
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("archived");
        // With autoSort on, noFit absent and noFit false both show "Sorting…". Only noFit true, or
        // autoSort off, shows the folder's own name.
        QTest::newRow("inbox sorting") << "Inbox" << true << -1 << "Sorting…"
                                       << "In the Archive";
        QTest::newRow("inbox noFit false") << "Inbox" << true << 0 << "Sorting…"
                                           << "In the Archive";
        QTest::newRow("inbox refused") << "Inbox" << true << 1 << "Inbox"
                                       << "In the Archive";
        QTest::newRow("inbox filing off") << "Inbox" << false << -1 << "Inbox"
                                          << "In the Archive";
        // A link outside the inbox shows its folder, and the archive text adds "was in" followed
        // by that folder.
        QTest::newRow("filed") << "Dev" << true << -1 << "Dev"
                               << "In the Archive · was in Dev";
    }
    void folderTexts()
    {
        QFETCH(QString, folder);
        QFETCH(bool, autoSort);
        QFETCH(int, noFit);
        SavedLink l = link();
        l.folder = folder;
        // noFit is set only for 0 or 1, so a value of -1 leaves it unset, which the table treats
        // apart from false.
        if (noFit >= 0)
            l.noFit = noFit == 1;
        QTEST(LinkDetailsText::folderText(l, autoSort), "menu");
        QTEST(LinkDetailsText::archiveText(l), "archived");
    }

    // The detail rows in order, "Not yet" for an unread link, and the deletion date archiveDays whole days
    // after archiving, without a time.
    void detailRows()
    {
        // A US English locale fixes the month names and the 12-hour clock, so the expected strings
        // below can be exact.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        SavedLink l = link();
        using Row = LinkDetailsText::DetailRow;
        QCOMPARE(LinkDetailsText::detailRows(l, 60, us),
                 (QList<Row>{{"Plucked", "Jan 31, 2026, 9:05 AM"}, {"Opened", "Not yet"}}));
        l.openedAt = QDateTime(QDate(2026, 2, 1), QTime(18, 30), Qt::UTC);
        l.source = QStringLiteral("Safari");
        l.archivedAt = QDateTime(QDate(2026, 2, 2), QTime(23, 59), Qt::UTC);
        // With archiveDays 30, the archive time plus 30 × 86400 seconds lands 30 calendar days
        // later, across the short month. The row shows only that day, with no time.
        QCOMPARE(LinkDetailsText::detailRows(l, 30, us), (QList<Row>{{"Plucked", "Jan 31, 2026, 9:05 AM"},
                                                                     {"Opened", "Feb 1, 2026, 6:30 PM"},
                                                                     {"From", "Safari"},
                                                                     {"Archived", "Feb 2, 2026, 11:59 PM"},
                                                                     {"Deletes on", "Mar 4, 2026"}}));
        QCOMPARE(LinkDetailsText::deletesOn(l, 30), l.archivedAt->addSecs(30 * 86400));
        const QLocale de(QLocale::German, QLocale::Germany);
        // The saved day falls on a Saturday, so this checks that dateText with false leaves the
        // weekday out in German as well.
        QVERIFY(!LinkDetailsText::dateText(l.savedAt, false, de).contains(QStringLiteral("Samstag")));
    }

    // The six rows of the summary box's table, and when a link counts as being worked on.
    void summaryState_data()
    {
        using S = SummaryBoxState;
        QTest::addColumn<bool>("hasSummary");
        QTest::addColumn<bool>("working");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("hideHint");
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("trailing");
        QTest::addColumn<bool>("accent");
        // With a summary and every other flag off, the box shows the summary with its by-line and
        // the accent.
        QTest::newRow("summary, all off")
            << true << false << false << true << int(S::Content::Summary) << int(S::Trailing::ByLine) << true;
        QTest::newRow("working, model") << false << true << true << true << int(S::Content::Working)
                                        << int(S::Trailing::Working) << true;
        QTest::newRow("working, no model")
            << false << true << false << false << int(S::Content::Working) << int(S::Trailing::Working) << false;
        QTest::newRow("button") << false << false << true << true << int(S::Content::Summarise)
                                << int(S::Trailing::None) << true;
        // When nothing is available, hideHint decides between the Unavailable text with a Hide
        // control and an empty box, as the "hidden" row shows.
        QTest::newRow("unavailable") << false << false << false << false << int(S::Content::Unavailable)
                                     << int(S::Trailing::Hide) << false;
        QTest::newRow("hidden") << false << false << false << true << int(S::Content::None) << int(S::Trailing::None)
                                << false;
        // Working without a model and with the hint hidden shows nothing at all, unlike the
        // "working, no model" row, where hideHint is false.
        QTest::newRow("hidden while working")
            << false << true << false << true << int(S::Content::None) << int(S::Trailing::None) << false;
    }
    void summaryState()
    {
        QFETCH(bool, hasSummary);
        QFETCH(bool, working);
        QFETCH(bool, available);
        QFETCH(bool, hideHint);
        const SummaryBoxState s = SummaryBoxState::of(hasSummary, working, available, hideHint);
        QTEST(int(s.content), "content");
        QTEST(int(s.trailing), "trailing");
        QTEST(s.accent, "accent");
    }

    // A link counts as worked on only in the inbox, with both switches on, no summary and noFit
    // unset. An id in the second argument's set counts even when noFit is true.
    void working()
    {
        SavedLink l = link();
        l.folder = SavedLink::kInbox;
        QVERIFY(SummaryBoxState::working(l, {}, true, true));
        QVERIFY(!SummaryBoxState::working(l, {}, true, false)); // aiSorting off
        QVERIFY(!SummaryBoxState::working(l, {}, false, true)); // autoSort off
        l.noFit = true;
        QVERIFY(!SummaryBoxState::working(l, {}, true, true));
        QVERIFY(SummaryBoxState::working(l, {l.id}, true, true));
        // reset makes noFit absent again, so the next check tests the summary on its own.
        l.noFit.reset();
        l.summary = QStringLiteral("S");
        QVERIFY(!SummaryBoxState::working(l, {}, true, true));
        l.folder = QStringLiteral("Dev");
        l.summary.reset();
        QVERIFY(!SummaryBoxState::working(l, {}, true, true));
    }

    // The bulk summary's line: one folder or a count of folders, then the unread count when above zero;
    // the list stops at eight.
    void bulkSummary_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("line");
        QTest::newRow("one folder, one unread") << QStringList{"Dev", "Dev"} << 1 << "All in Dev · 1 unread";
        QTest::newRow("three folders") << QStringList{"A", "B", "C"} << 0 << "From 3 folders";
        QTest::newRow("inbox") << QStringList{"Inbox", "Inbox"} << 0 << "All in Inbox";
        // Folder names are compared with case, so "dev" and "Dev" count as two folders.
        QTest::newRow("case differs") << QStringList{"dev", "Dev"} << 2 << "From 2 folders · 2 unread";
    }
    void bulkSummary()
    {
        QFETCH(QStringList, folders);
        QFETCH(int, unread);
        QList<SavedLink> links;
        for (const QString& folder : folders) {
            SavedLink l = link();
            l.folder = folder;
            // The first unread links stay unopened, and every later one gets openedAt. With unread
            // 1, the first link is added at size 0 and stays unread, and the second, added at size
            // 1, is opened.
            if (links.size() >= unread)
                l.openedAt = l.savedAt;
            links << l;
        }
        QTEST(BulkSummaryText::summaryLine(links), "line");
        QCOMPARE(BulkSummaryText::title(3), "3 links selected");
        // moreLine returns nothing up to eight links and counts the rest, so nine gives one more.
        QCOMPARE(BulkSummaryText::moreLine(8), QString());
        QCOMPARE(BulkSummaryText::moreLine(9), "and 1 more");
    }
};

// Only a QCoreApplication is created, since every slot works on values and makes no widget.
QTEST_GUILESS_MAIN(TestDetailsText)
#include "TestDetailsText.moc"
