/*
 * Tests PageReader, which fetches a page over a fake network from a local fixture server and turns
 * its HTML into a short digest of labelled lines. The Reference namespace restates the cleaner and
 * the digest with backtracking regular expressions, and agreesWithRegexDefinition checks on random
 * pages that PageReader gives exactly the same results. init runs before every test row. It builds
 * a fresh server, resets the received-byte counter and maps public.test to loopback. start hands
 * the reader a callback that fills a shared Outcome, which the tests poll with QTRY macros while
 * the fake scheduler's virtual clock drives the time limits.
 */
#include "capture/PageReader.h"
#include "support/FixtureServer.h"
#include "support/TestNetwork.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// The digest written directly with a backtracking regular-expression engine: slow on hostile pages, but the
// definition the linear scans must agree with.
namespace Reference {

// Case-insensitive matching, with '.' crossing newlines and \s covering Unicode spaces such as
// U+00A0 and U+2003.
constexpr auto kOptions = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
                          QRegularExpression::UseUnicodePropertiesOption;

QString text(QString html)
{
    // A tag needs at least one character between its brackets and a closing '>', so "a <> b" and
    // an unclosed "<c" survive unchanged.
    html.replace(QRegularExpression(QStringLiteral("<[^>]+>")), QStringLiteral(" "));
    // Order matters: "&amp;" is decoded first, so "&amp;lt;" becomes "&lt;" and then "<", as the
    // "escaped amp then lt" row expects.
    const char* entities[][2] = {{"&amp;", "&"},  {"&quot;", "\""}, {"&#39;", "'"}, {"&#x27;", "'"},
                                 {"&nbsp;", " "}, {"&lt;", "<"},    {"&gt;", ">"}};
    for (const auto& e : entities)
        html.replace(QLatin1String(e[0]), QLatin1String(e[1]));
    // With these two, the cleaner decodes nine entities in all; any other named or numeric entity,
    // such as "&copy;" or "&#8217;", is kept as written.
    html.replace(QLatin1String("&rsquo;"), QString(QChar(0x2019)))
        .replace(QLatin1String("&mdash;"), QString(QChar(0x2014)));
    // The decoded "&nbsp;" and any Unicode white space collapse here, so "a&nbsp;&nbsp;b" followed
    // by U+00A0 and U+2003 gives "a b c".
    html.replace(QRegularExpression(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption),
                 QStringLiteral(" "));
    // After the collapse, any white space left at either end is a single plain space, so trimming
    // plain spaces is enough.
    while (html.startsWith(QLatin1Char(' ')))
        html.remove(0, 1);
    while (html.endsWith(QLatin1Char(' ')))
        html.chop(1);
    return html;
}

// Collects group 1 of up to 20 matches. The cap counts matches tried, not values kept, and a match
// without group 1 is skipped.
QStringList matches(const QString& html, const QString& pattern)
{
    QStringList found;
    auto it = QRegularExpression(pattern, kOptions).globalMatch(html);
    for (int i = 0; i < 20 && it.hasNext(); ++i) {
        const auto m = it.next();
        if (m.capturedStart(1) >= 0)
            found << m.captured(1);
    }
    return found;
}

// Tries each key in order, and for each key the name-first form before the content-first form.
// Only the first match of a pattern is used; if it cleans to empty, the next pattern or key is
// tried. The value stops at either quote, so "Bob's owls" yields "Bob". The quotes around the
// escaped key make it match whole, so "description-long" does not match "description".
std::optional<QString> meta(const QString& html, const QStringList& keys)
{
    for (const QString& key : keys) {
        const QString k = QRegularExpression::escape(key);
        const QString patterns[] = {
            QStringLiteral("<meta[^>]+(?:name|property)=[\"']") + k +
                QStringLiteral("[\"'][^>]*content=[\"']([^\"']+)"),
            QStringLiteral("<meta[^>]+content=[\"']([^\"']+)[\"'][^>]*(?:name|property)=[\"']") + k +
                QStringLiteral("[\"']"),
        };
        for (const QString& pattern : patterns) {
            const QStringList values = matches(html, pattern);
            if (!values.isEmpty()) {
                const QString value = text(values.first());
                if (!value.isEmpty())
                    return PageReader::firstCharacters(value, 300);
            }
        }
    }
    return std::nullopt;
}

// Builds up to five lines in a fixed order: description, declared types, site name, headings and
// visible text. With no line it gives nothing; otherwise the joined lines are cut to 1400
// characters.
std::optional<QString> digest(const QString& html)
{
    QStringList lines;
    if (auto d = meta(html, {"og:description", "description", "twitter:description"}))
        lines << "Description: " + *d;
    QStringList types;
    // Types this common say nothing about the page and are dropped.
    const QStringList generic = {"WebSite",         "WebPage",      "Organization", "BreadcrumbList",
                                 "ListItem",        "SearchAction", "ImageObject",  "Offer",
                                 "AggregateRating", "Rating",       "Person"};
    // Only a string of ASCII letters counts, so {"@type":["Article"]} is passed over.
    // Case-insensitivity lets "@TYPE" count.
    for (const QString& t : matches(html, QStringLiteral("\"@type\"\\s*:\\s*\"([A-Za-z]+)\"")))
        if (!generic.contains(t))
            types << t;
    // og:type joins after the JSON types unless it is exactly "website".
    if (auto og = meta(html, {"og:type"}); og && *og != "website")
        types << *og;
    // Duplicates go after og:type is added, keeping first places; only three types are shown.
    types.removeDuplicates();
    if (!types.isEmpty())
        lines << "Page declares itself as: " + types.mid(0, 3).join(", ");
    if (auto s = meta(html, {"og:site_name", "application-name"}))
        lines << "Site name: " + *s;
    QStringList heads;
    // The lazy match ends at the first closing h1 or h2, so "<h2>More <b>bold</b></h1>" still
    // counts.
    for (const QString& h : matches(html, QStringLiteral("<h[12][^>]*>(.*?)</h[12]>")))
        if (const QString t = text(h); PageReader::firstCharacters(t, 3).size() < t.size() || t.size() == 3)
            heads << t;
    if (!heads.isEmpty())
        lines << "Headings: " + heads.mid(0, 5).join(" | ");
    QString body = html;
    // Each hidden block runs to its first matching close tag. Removing head also drops its meta
    // tags, but only from the body text; the earlier lines used the whole page.
    for (const char* name : {"script", "style", "noscript", "svg", "head", "nav", "footer"})
        body.replace(QRegularExpression(QStringLiteral("<%1[\\s\\S]*?</%1>").arg(QLatin1String(name)),
                                        QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral(" "));
    const QString visible = text(body);
    // Body text needs at least 41 characters: the 40-character row gives nothing, while body41
    // gives a Text line.
    if (PageReader::firstCharacters(visible, 41).size() < visible.size() || visible.size() == 41)
        lines << "Text: " + PageReader::firstCharacters(visible, 700);
    if (lines.isEmpty())
        return std::nullopt;
    return PageReader::firstCharacters(lines.join('\n'), 1400);
}

} // namespace Reference

} // namespace

using namespace std::chrono_literals;

class TestPageReader : public QObject
{
    Q_OBJECT

    TestNetwork m_net;
    // m_net is declared first, so its fetcher exists before the reader is built from it.
    PageReader m_reader{m_net.fetcher};
    std::unique_ptr<FixtureServer> m_server;

    // The done flag tells "finished without a digest" apart from "not finished yet".
    struct Outcome
    {
        bool done = false;
        std::optional<QString> digest;
    };
    std::shared_ptr<Outcome> start(const QString& address)
    {
        auto outcome = std::make_shared<Outcome>();
        // The callback holds its own shared_ptr, so the Outcome stays alive however long the
        // callback outlives this call.
        m_reader.fetch(address, this, [outcome](std::optional<QString> digest) {
            outcome->done = true;
            outcome->digest = std::move(digest);
        });
        return outcome;
    }

    static QByteArray page(const QByteArray& description)
    {
        // The description is spliced in raw, unescaped.
        return "<html><head><meta name=\"description\" content=\"" + description + "\"></head><body></body></html>";
    }

private slots:
    void init()
    {
        m_server = std::make_unique<FixtureServer>();
        // fetchTimeLimits waits on this counter, so it must start from zero in each test.
        m_net.network.received = 0;
        // public.test resolves to loopback, which lets the tests check redirects from a public
        // name to a local address.
        m_net.resolver.map(QStringLiteral("public.test"), QStringLiteral("127.0.0.1"));
    }

    // The reader digests what the server sends, whatever the status, up to its byte cap, and refuses what it
    // may not fetch without sending a request.
    void fetch_data()
    {
        QTest::addColumn<QString>("address"); // "PORT" is replaced by the server's port
        QTest::addColumn<QString>("digest");  // empty: nothing
        QTest::addColumn<int>("requests");
        QTest::newRow("page") << "http://127.0.0.1:PORT/page"
                              << "Description: Owls" << 1;
        QTest::newRow("public name") << "http://public.test:PORT/page"
                                     << "Description: Owls" << 1;
        QTest::newRow("404 with a body") << "http://127.0.0.1:PORT/missing"
                                         << "Description: Not found" << 1;
        // The server announces 60,000,000 bytes and stalls after a short body; the expected result
        // is no digest at all.
        QTest::newRow("announces 60 MB") << "http://127.0.0.1:PORT/huge"
                                         << "" << 1;
        // No length is announced; the cap decides what is read.
        QTest::newRow("3 MB, no length") << "http://127.0.0.1:PORT/long"
                                         << "Description: Early" << 1;
        // A public name redirecting to loopback is refused after one request; a
        // loopback-to-loopback redirect is followed, so the server sees two requests.
        QTest::newRow("public to local") << "http://public.test:PORT/to-local"
                                         << "" << 1;
        QTest::newRow("local to local") << "http://127.0.0.1:PORT/to-local"
                                        << "Description: Owls" << 2;
        // These are refused before any request: the scheme is wrong, written in capitals, or the
        // text is not an address.
        QTest::newRow("ftp") << "ftp://127.0.0.1:PORT/page"
                             << "" << 0;
        QTest::newRow("capital scheme") << "HTTP://127.0.0.1:PORT/page"
                                        << "" << 0;
        QTest::newRow("not an address") << "owls and bats"
                                        << "" << 0;
    }
    void fetch()
    {
        QFETCH(QString, address);
        QFETCH(QString, digest);
        QFETCH(int, requests);
        m_server->serve("/page", page("Owls"));
        FixtureServer::Response missing;
        missing.status = 404;
        missing.body = page("Not found");
        m_server->serve("/missing", missing);
        FixtureServer::Response huge;
        huge.declaredLength = 60'000'000;
        huge.body = page("Huge");
        // The whole body is sent, then the connection goes silent.
        huge.stallAfter = huge.body.size();
        m_server->serve("/huge", huge);
        // The Open Graph description, which would win, lies past the cap.
        FixtureServer::Response longPage;
        longPage.declaredLength = -1;
        // page("Early") is shorter than 200 bytes, so its description ends inside the cap; the
        // og:description meta starts 1000 bytes past it.
        longPage.body = QByteArray(PageReader::kMaxBytes - 200, ' ') + page("Early") + QByteArray(1000, ' ') +
                        "<meta property=\"og:description\" content=\"Late\">" + QByteArray(3'000'000, ' ');
        m_server->serve("/long", longPage);
        // The redirect target uses the server's own port on loopback.
        m_server->redirect("/to-local", QStringLiteral("http://127.0.0.1:%1/page").arg(m_server->port()).toUtf8());

        auto outcome = start(address.replace(QLatin1String("PORT"), QString::number(m_server->port())));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->digest.value_or(QString()), digest);
        // A count of zero proves the refused addresses sent nothing.
        QCOMPARE(m_server->requests().size(), requests);
        if (requests > 0) {
            // Headers are checked on the first request only, under lowercase keys.
            QCOMPARE(m_server->requests()[0].headers.value("user-agent"), QByteArray(PageReader::kUserAgent));
            QCOMPARE(m_server->requests()[0].headers.value("accept"), QByteArray("text/html"));
        }
    }

    // Four seconds of silence end the request; eight seconds in all end it even while bytes still arrive.
    void fetchTimeLimits()
    {
        FixtureServer::Response silent;
        silent.silent = true;
        m_server->serve("/silent", silent);
        // Waiting for the request first means every virtual-clock advance counts from a started
        // request.
        QSignalSpy received(m_server.get(), &FixtureServer::requestReceived);
        auto outcome = start(m_server->url("/silent"));
        QVERIFY(received.wait());
        // Silence of 3.9 s is not enough; 100 ms more reaches the 4 s limit.
        m_net.scheduler.advance(3900ms);
        QVERIFY(!outcome->done);
        m_net.scheduler.advance(100ms);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->digest);

        FixtureServer::Response slow;
        slow.body = page("Slow") + QByteArray(100, ' ');
        // Bytes arrive 20 at a time.
        slow.stallAfter = 20;
        m_server->serve("/slow", slow);
        outcome = start(m_server->url("/slow"));
        // Each round waits for 20, 40, then 60 bytes and advances 3 s, below the silence limit.
        // The total reaches 9 s, so only the 8 s overall limit can end the request.
        for (qint64 sent = 20; sent <= 60; sent += 20) {
            QTRY_COMPARE(m_net.network.received, sent);
            m_net.scheduler.advance(3s);
            m_server->sendMore(20);
        }
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->digest);
    }

    // The cleaner strips tags, decodes exactly its nine entities in order and collapses white space.
    void text_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::newRow("tags") << "<p>Hello <b>big</b>\n\t world</p>"
                              << "Hello big world";
        QTest::newRow("tag across lines") << "a<span\nclass=\"x\">b"
                                          << "a b";
        QTest::newRow("empty brackets stay") << "a <> b"
                                             << "a <> b";
        QTest::newRow("unclosed tag stays") << "a < b and <c"
                                            << "a < b and <c";
        QTest::newRow("entities") << "&quot;A&quot; &amp; B&#39;s &#x27;C&#x27; &lt;D&gt;"
                                  << "\"A\" & B's 'C' <D>";
        QTest::newRow("escaped amp then lt") << "&amp;lt;"
                                             << "<";
        QTest::newRow("typography") << "it&rsquo;s &mdash; done" << QString::fromUtf8("it’s — done");
        QTest::newRow("other numeric entity kept") << "it&#8217;s"
                                                   << "it&#8217;s";
        QTest::newRow("other named entity kept") << "&copy; 2026"
                                                 << "&copy; 2026";
        QTest::newRow("nbsp entity and char") << QString::fromUtf8("a&nbsp;&nbsp;b\u00a0\u2003c") << "a b c";
        QTest::newRow("only tags") << "<br/><hr>"
                                   << "";
    }
    void text()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(PageReader::text(html), plain);
    }

    // Each digest line comes from its own source, with the fallbacks and filters of the rules.
    void digest_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("digest"); // empty: no digest
        const QString body41 = QStringLiteral("<p>Forty-one characters of plain body text!!</p>");
        // "Eleven char" is a heading-free, description-free body of 11 characters, far below the
        // 41 needed: no line at all.
        QTest::newRow("short paragraph") << "<html><body><p>Eleven char</p></body></html>"
                                         << "";
        QTest::newRow("forty characters") << "<p>Forty characters of plain body text...</p>"
                                          << "";
        QTest::newRow("description, name first") << "<meta name=\"description\" content=\"A page about owls\">"
                                                 << "Description: A page about owls";
        QTest::newRow("content first, capitals") << "<META CONTENT=\"Caps work\" NAME=\"DESCRIPTION\">"
                                                 << "Description: Caps work";
        QTest::newRow("apostrophe ends value") << "<meta property=\"og:description\" content=\"Bob's owls\">"
                                               << "Description: Bob";
        QTest::newRow("key must be whole")
            << "<meta name=\"description-long\" content=\"no\"><meta name=\"twitter:description\" content=\"yes\">"
            << "Description: yes";
        QTest::newRow("og description first")
            << "<meta name=\"description\" content=\"plain\"><meta property=\"og:description\" content=\"og\">"
            << "Description: og";
        QTest::newRow("entities in value") << "<meta name=\"description\" content=\"Fish &amp; chips\">"
                                           << "Description: Fish & chips";
        // Organization is generic, "@TYPE" counts despite its case, the array is skipped and
        // og:type "website" is dropped, which leaves Recipe.
        QTest::newRow("types") << R"(<script type="application/ld+json">{"@type": "Organization"}
                                   {"@TYPE" : "Recipe"} {"@type":["Article"]}</script>
                                   <meta property="og:type" content="website">)"
                               << "Page declares itself as: Recipe";
        QTest::newRow("og type and duplicates")
            << R"({"@type":"Recipe"}{"@type":"Recipe"}<meta property="og:type" content="video.movie">)"
            << "Page declares itself as: Recipe, video.movie";
        QTest::newRow("site name") << "<meta name=\"application-name\" content=\"Owlery\">"
                                   << "Site name: Owlery";
        // "Hi" is too short, h3 is not searched, and the second h2 closes with </h1>.
        QTest::newRow("headings") << "<h1>Hi</h1><H2 class=\"t\">Eight ch</H2><h3>Three</h3><h2>More <b>bold</b></h1>"
                                  << "Headings: Eight ch | More bold";
        QTest::newRow("text skips hidden parts")
            << "<head><title>Title</title></head><nav>menu menu</nav><script>var x;</script><style>p{}</style>"
               "<noscript>js</noscript><svg><text>svg</text></svg>" +
                   body41 + "<footer>foot</footer>"
            << "Text: Forty-one characters of plain body text!!";
        QTest::newRow("all lines in order")
            << "<head><meta name=\"description\" content=\"D\"><meta property=\"og:site_name\" content=\"S\">"
               "<meta property=\"og:type\" content=\"article\"></head><h1>Heading</h1>"
            << "Description: D\nPage declares itself as: article\nSite name: S\nHeadings: Heading";
    }
    void digest()
    {
        QFETCH(QString, html);
        QFETCH(QString, digest);
        const auto result = PageReader::digest(html);
        if (digest.isEmpty())
            QVERIFY2(!result, qPrintable(result.value_or(QString())));
        else
            QCOMPARE(result.value_or(QStringLiteral("<none>")), digest);
    }

    // Long pages are cut by user-perceived characters: 700 for the text, 1400 for the whole digest.
    void longPageIsCut()
    {
        // Each repetition is 18 characters, 1,080,000 in all, far past every cap.
        const QString words = QStringLiteral("lorem ipsum dolor ").repeated(60'000);
        const QString page = QStringLiteral("<meta name=\"description\" content=\"%1\"><p>%2</p>")
                                 .arg(QStringLiteral("d").repeated(400), words);
        const auto result = PageReader::digest(page);
        QVERIFY(result);
        const QStringList lines = result->split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        // The 400 d's are cut to the 300-character description limit.
        QCOMPARE(lines[0], QStringLiteral("Description: ") + QStringLiteral("d").repeated(300));
        // The two lines total 1020 characters, below 1400, so only the 700-character text cut
        // applies.
        QCOMPARE(lines[1], QStringLiteral("Text: ") + words.left(700).trimmed());

        // Flags are two code points each, one character: a cut never splits them.
        const QString flag = QString::fromUtf8("🇳🇴");
        // Five flags cut to three characters keep three whole flags: six code points, twelve
        // UTF-16 units.
        QCOMPARE(PageReader::firstCharacters(flag.repeated(5), 3), flag.repeated(3));
        const auto flags = PageReader::digest(QStringLiteral("<p>%1</p>").arg(flag.repeated(2000)));
        QVERIFY(flags);
        // The digest is 706 characters but 1406 UTF-16 units, so it survives whole only because
        // the 1400 cut counts characters.
        QCOMPARE(*flags, QStringLiteral("Text: ") + flag.repeated(700));
    }

    // On thousands of random pages built from the tokens that matter, the linear scans give exactly what the
    // regular expressions that define the digest give.
    void agreesWithRegexDefinition()
    {
        const QStringList tokens = {
            "<meta ",
            "<META ",
            "name=",
            "property=",
            "content=",
            "\"",
            "'",
            ">",
            "<",
            " ",
            "\n",
            "description",
            "og:description",
            "og:type",
            "og:site_name",
            "x",
            "Article",
            "<h1",
            "<H2>",
            "</h1>",
            "</h2>",
            "h1",
            "<script>",
            "</script>",
            "<head>",
            "</head>",
            "<nav",
            "</nav>",
            "\"@type\"",
            ":",
            "&amp;",
            "&lt;",
            "lorem ipsum dolor sit amet, consectetur adipiscing elit",
            "\"Recipe\"",
            "website",
            "<meta name=\"description\" ",
            "<meta content=\"Owls ",
            "content='Bats' ",
            "name='DESCRIPTION'",
            "property=\"og:type\"",
            "content=\"article\">",
            "<h2 id=x>Owls &amp; bats</h2>",
        };
        // A fixed seed makes any failing page reproducible.
        QRandomGenerator random(20261214);
        int described = 0;
        for (int round = 0; round < 2000; ++round) {
            QString page;
            // Pages have 0 to 39 tokens, so the empty page is tried too.
            const int length = random.bounded(40);
            for (int i = 0; i < length; ++i)
                page += tokens[random.bounded(tokens.size())];
            QCOMPARE(PageReader::text(page), Reference::text(page));
            const auto expected = Reference::digest(page);
            const auto actual = PageReader::digest(page);
            // On a mismatch the failure message prints the page and both digests.
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("page: %1\nexpected: %2\nactual: %3")
                                     .arg(page, expected.value_or("<none>"), actual.value_or("<none>"))));
            described += expected && expected->startsWith(QLatin1String("Description: "));
        }
        // Without this check, a token set that never produced a description would pass vacuously.
        QVERIFY(described > 100); // the tokens do reach the interesting paths
    }

    // Pages made of 100,000 unclosed openers digest quickly: the scans are linear, not backtracking.
    void hostilePagesFinish_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("tag") << "<";
        QTest::newRow("meta") << "<meta ";
        QTest::newRow("meta name") << "<meta name=\"description\" ";
        QTest::newRow("meta content") << "<meta content=\"x\" ";
        QTest::newRow("heading") << "<h1";
        QTest::newRow("heading closed") << "<h1>";
        QTest::newRow("script") << "<script>";
        QTest::newRow("type") << "\"@type\": ";
    }
    void hostilePagesFinish()
    {
        QFETCH(QString, opener);
        // Each page repeats its opener 100,000 times.
        const QString page = opener.repeated(100'000);
        const auto result = PageReader::digest(page);
        // The bound allows two UTF-16 units for each of the 1400 characters.
        QVERIFY(!result || result->size() <= 1400 * 2);
        // Tags become a single space each, so cleaning never lengthens a page.
        QVERIFY(PageReader::text(page).size() <= page.size());
    }
};

// Runs every private slot without a GUI application; init runs before each data row.
QTEST_GUILESS_MAIN(TestPageReader)
#include "TestPageReader.moc"
