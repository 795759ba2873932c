/*
 * Runs table-driven Qt tests against three rule sets: navigation decisions, load-failure messages
 * and reading-progress values. Each *_data slot builds a table whose rows QTest feeds one at a
 * time to the slot of the same name without the suffix. That slot reads a row's inputs with
 * QFETCH, calls the rule, and checks each result against the expected column named in QTEST.
 * Column names and types must match between the two slots of a pair.
 */
#include "viewing/LoadFailure.h"
#include "viewing/NavigationPolicy.h"
#include "viewing/ReadingProgress.h"

#include <QTest>
#include <limits>

using NavigationPolicy::Kind;
// These declarations let the enum types be stored in table cells and read back with QFETCH;
// without them the columns of those types do not compile.
Q_DECLARE_METATYPE(NavigationPolicy::Kind)
Q_DECLARE_METATYPE(LoadFailure::Domain)

class TestViewerRules : public QObject
{
    Q_OBJECT
private slots:
    // One table for the navigation decision: which schemes load, which clicked links go to the desktop, and
    // how main-frame navigations switch page scripts and reader mode.
    void navigation_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("loadingReader");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<bool>("accept");
        // This column holds only whether a hand-over happens; the navigation slot separately
        // checks that the handed-over URL is the row's own url.
        QTest::addColumn<bool>("handOver");
        QTest::addColumn<int>("pageScripts"); // -1: unchanged
        QTest::addColumn<bool>("newLoadingReader");
        QTest::addColumn<bool>("newReader");
        const auto link = Kind::LinkClicked;
        // Values must follow the column order and types exactly, so the bare 1 fills the int
        // pageScripts column and the last two bools are the new reader flags.
        QTest::newRow("page") << "https://a.org/" << Kind::Typed << true << false << false << true << false << 1
                              << false << false;
        QTest::newRow("upper-case scheme")
            << "HTTP://a.org/" << link << true << false << false << true << false << 1 << false << false;
        // A main-frame load that arrives while loadingReader is set expects reader to turn on,
        // loadingReader to clear and page scripts to be 0.
        QTest::newRow("reader page arrives")
            << "https://a.org/" << Kind::Other << true << true << true << true << false << 0 << false << true;
        QTest::newRow("link on reader page leaves reader")
            << "https://b.org/" << link << true << false << true << true << false << 1 << false << false;
        // A sub-frame expects -1 for pageScripts and both flags passed through unchanged as true.
        QTest::newRow("sub-frame leaves flags")
            << "https://ads.net/f" << Kind::Other << false << true << true << true << false << -1 << true << true;
        QTest::newRow("about") << "about:blank" << Kind::Other << false << false << false << true << false << -1
                               << false << false;
        QTest::newRow("data") << "data:text/html,x" << Kind::Other << true << false << false << true << false << 1
                              << false << false;
        QTest::newRow("blob") << "blob:https://a.org/1" << Kind::Other << false << false << false << true << false << -1
                              << false << false;
        // Only a clicked link is handed over; the script and redirect rows with the same mailto
        // URL expect neither acceptance nor a hand-over.
        QTest::newRow("mail link") << "mailto:me@a.org" << link << true << false << false << false << true << -1
                                   << false << false;
        QTest::newRow("phone link") << "tel:+4930123" << link << true << false << false << false << true << -1 << false
                                    << false;
        QTest::newRow("mail by script") << "mailto:me@a.org" << Kind::Other << true << false << false << false << false
                                        << -1 << false << false;
        QTest::newRow("redirect to mail")
            << "mailto:me@a.org" << Kind::Redirect << true << false << false << false << false << -1 << false << false;
        // The file, ssh and unrecognised schemes expect refusal with no hand-over, even when
        // clicked.
        QTest::newRow("file link") << "file:///etc/passwd" << link << true << false << false << false << false << -1
                                   << false << false;
        QTest::newRow("ssh link") << "ssh://host" << link << true << false << false << false << false << -1 << false
                                  << false;
        QTest::newRow("unknown scheme") << "zoommtg://join" << link << true << false << false << false << false << -1
                                        << false << false;
        // A URL with no scheme expects the same result as an ordinary web page: accepted, with
        // page scripts set to 1.
        QTest::newRow("no scheme") << "relative/path" << link << true << false << false << true << false << 1 << false
                                   << false;
    }
    void navigation()
    {
        QFETCH(QString, url);
        QFETCH(Kind, kind);
        QFETCH(bool, mainFrame);
        QFETCH(bool, loadingReader);
        QFETCH(bool, reader);
        const auto decision = NavigationPolicy::decide(QUrl(url), kind, mainFrame, loadingReader, reader);
        QTEST(decision.accept, "accept");
        QTEST(decision.handOver.has_value(), "handOver");
        if (decision.handOver)
            QCOMPARE(*decision.handOver, QUrl(url));
        // An empty pageScripts becomes -1 so one int column covers both cases; an engaged value of
        // 0 compares as 0, not -1.
        QTEST(decision.pageScripts ? int(*decision.pageScripts) : -1, "pageScripts");
        QTEST(decision.loadingReader, "newLoadingReader");
        QTEST(decision.reader, "newReader");
    }

    // A failed load shows a sentence, never a code; a cancelled load and the site's own error page show none.
    void failureText_data()
    {
        QTest::addColumn<LoadFailure::Domain>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        using D = LoadFailure::Domain;
        // Rows that expect no sentence use an empty QString, because the test turns an empty
        // optional into an empty string before comparing.
        QTest::newRow("cancelled") << D::Internal << -3 << QString();
        QTest::newRow("site's 404") << D::HttpStatus << 404 << QString();
        QTest::newRow("no such host") << D::Dns << -105 << "A server with the specified hostname could not be found.";
        QTest::newRow("refused") << D::Connection << -102 << "Could not connect to the server.";
        QTest::newRow("certificate") << D::Certificate << -202
                                     << "An SSL error has occurred and a secure connection to the server cannot be "
                                        "made.";
        // An unlisted code expects the generic sentence rather than no text.
        QTest::newRow("unknown code") << D::Internal << -9999 << "The page couldn't be loaded.";
    }
    void failureText()
    {
        QFETCH(LoadFailure::Domain, domain);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(LoadFailure::describe(domain, code).value_or(QString()), text);
    }

    // Reports carry numbers only; what they carry is kept within 0..1.
    void progressValues_data()
    {
        QTest::addColumn<QVariant>("body");
        QTest::addColumn<double>("fraction"); // -1: ignored
        // Numbers expect clamping: 3.5 becomes 1.0 and -0.2 becomes 0.0, while the integer 1 is
        // accepted as 1.0.
        QTest::newRow("half") << QVariant(0.5) << 0.5;
        QTest::newRow("integer one") << QVariant(1) << 1.0;
        QTest::newRow("above one") << QVariant(3.5) << 1.0;
        QTest::newRow("negative") << QVariant(-0.2) << 0.0;
        // Infinity and NaN expect no value at all rather than clamping, shown by the -1.0 that
        // value_or substitutes.
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << -1.0;
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << -1.0;
        // The text "0.5" and the value true expect rejection, so only numeric types count.
        QTest::newRow("text") << QVariant(QStringLiteral("0.5")) << -1.0;
        QTest::newRow("true") << QVariant(true) << -1.0;
        QTest::newRow("nothing") << QVariant() << -1.0;
    }
    void progressValues()
    {
        QFETCH(QVariant, body);
        QFETCH(double, fraction);
        QCOMPARE(ReadingProgress::fraction(body).value_or(-1.0), fraction);
    }

    // Finished means read to 0.97 or more and open 8 seconds or more.
    void finishedReading()
    {
        // Both limits are inclusive; the two failing checks sit just below them, at 0.969 and 7.99
        // seconds.
        QVERIFY(ReadingProgress::finishedReading(0.97, 8));
        QVERIFY(ReadingProgress::finishedReading(1, 100));
        QVERIFY(!ReadingProgress::finishedReading(0.969, 100));
        QVERIFY(!ReadingProgress::finishedReading(1, 7.99));
    }
};

// This builds main with a non-GUI application object; the moc include is required because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestViewerRules)
#include "TestViewerRules.moc"
