/*
 * Checks ReaderPage's static helpers as pure functions: rounding characters into reading minutes,
 * decoding an article from JSON, and building the full reader HTML from an article, a host and
 * extra style text. Each _data table feeds the slot of the same name, which fetches its columns by
 * name.
 */
#include "viewing/ReaderPage.h"

#include <QTest>

class TestReaderPage : public QObject
{
    Q_OBJECT
private slots:
    // The reading time never drops below a minute and rounds down by whole 1,200-character minutes.
    void readingTime_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("minutes");
        // Zero characters make zero whole minutes, which is raised to the one-minute floor.
        QTest::newRow("empty") << qint64(0) << qint64(1);
        QTest::newRow("just short of a minute") << qint64(1199) << qint64(1);
        QTest::newRow("one minute") << qint64(1200) << qint64(1);
        // 2399 characters is just under two minutes, so rounding down gives 1; one more character
        // gives 2.
        QTest::newRow("just short of two") << qint64(2399) << qint64(1);
        QTest::newRow("two") << qint64(2400) << qint64(2);
        QTest::newRow("three") << qint64(3600) << qint64(3);
    }
    void readingTime()
    {
        QFETCH(qint64, length);
        QFETCH(qint64, minutes);
        QCOMPARE(ReaderPage::readingMinutes(length), minutes);
    }

    // Only objects with the three required members decode; a missing or null byline means none.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QString>("byline");
        QTest::newRow("full") << QByteArray(R"({"title":"T","byline":"Ann","content":"<p>x</p>","length":5})") << true
                              << "Ann";
        // A null byline still decodes, and ends up as an empty string, the same as an absent one.
        QTest::newRow("null byline") << QByteArray(R"({"title":"T","byline":null,"content":"c","length":0})") << true
                                     << "";
        QTest::newRow("no byline") << QByteArray(R"({"title":"T","content":"c","length":3})") << true << "";
        QTest::newRow("no title") << QByteArray(R"({"content":"c","length":3})") << false << "";
        QTest::newRow("no content") << QByteArray(R"({"title":"T","length":3})") << false << "";
        QTest::newRow("no length") << QByteArray(R"({"title":"T","content":"c"})") << false << "";
        // The length must be a JSON number that is not negative; the text "3" fails even though it
        // reads as a number.
        QTest::newRow("length as text") << QByteArray(R"({"title":"T","content":"c","length":"3"})") << false << "";
        QTest::newRow("negative length") << QByteArray(R"({"title":"T","content":"c","length":-1})") << false << "";
        // This is valid JSON but not an object, so it fails like text that is not JSON at all.
        QTest::newRow("null") << QByteArray("null") << false << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << false << "";
    }
    void decode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(QString, byline);
        const auto article = ReaderPage::decode(json);
        QCOMPARE(article.has_value(), decodes);
        // The byline is checked only when the article decoded; an empty optional has nothing to
        // read.
        if (article)
            QCOMPARE(article->byline, byline);
    }

    // The host, title and meta line show markup literally; the article's own markup is kept as it is.
    void page()
    {
        // The fields are title, byline, content and length; a length of 2400 gives the "2 min
        // read" in the expected meta line.
        ReaderPage::Article article{"Fish & <b>Chips</b>", "Jo \"Q\"", "<p onclick=\"x\">Body &amp; soul</p>", 2400};
        // The style text given here comes right after the opening style tag, ahead of kStyle.
        const QString html = ReaderPage::page(article, "a<b>.org", "@font-face{}");
        const QString expected = QLatin1String("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta "
                                               "name=\"color-scheme\" content=\"light dark\"><style>@font-face{}") +
                                 QLatin1String(ReaderPage::kStyle) +
                                 QStringLiteral("</style></head><body><div class=\"src\">a&lt;b&gt;.org</div>"
                                                "<h1 class=\"t\">Fish &amp; &lt;b&gt;Chips&lt;/b&gt;</h1>"
                                                "<div class=\"meta\">Jo \"Q\" · 2 min read</div>"
                                                "<p onclick=\"x\">Body &amp; soul</p></body></html>");
        QCOMPARE(html, expected);
        // With an empty byline the meta line holds only the time, with no separator.
        QCOMPARE(ReaderPage::metaLine({"T", "", "c", 0}), QStringLiteral("1 min read"));
        // An existing entity has its ampersand escaped again, so it shows as typed.
        QCOMPARE(ReaderPage::escaped("&lt;"), QStringLiteral("&amp;lt;"));
    }
};

// Runs under a core application with no widgets, since none of these helpers needs one.
QTEST_GUILESS_MAIN(TestReaderPage)
#include "TestReaderPage.moc"
