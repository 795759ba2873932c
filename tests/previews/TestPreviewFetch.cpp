/*
 * Tests PreviewFetch against a local FixtureServer and a test network whose resolver maps a
 * public-looking name onto loopback. The tests cover meta-tag and title parsing, entity decoding,
 * the full fetch of a page and its image into an Outcome, and fetching only a title.
 * FakeThumbnailer replaces real image work so that an image outcome is predictable text. init
 * gives each test a fresh server. A fetch test then registers its paths, starts one fetch and
 * spins the event loop until the callback fires, then checks the outcome and every request's
 * User-Agent.
 */
#include "previews/PreviewFetch.h"
#include "previews/Thumbnailer.h"
#include "support/FixtureServer.h"
#include "support/TestNetwork.h"

#include <QTest>

namespace {

// Stands in for the image work of the media library: "thumbnails" any bytes that start with "IMG".
class FakeThumbnailer final : public Thumbnailer
{
public:
    // Any body not starting with IMG, such as an HTML page, counts as not an image, and any other
    // body gets JPEG of prefixed, so a test can see which body was thumbnailed.
    std::optional<QByteArray> thumbnail(const QByteArray& image) const override
    {
        if (!image.startsWith("IMG"))
            return std::nullopt;
        return "JPEG of " + image;
    }
};

} // namespace

class TestPreviewFetch : public QObject
{
    Q_OBJECT

    TestNetwork m_net;
    FakeThumbnailer m_thumbnailer;
    // Declared after m_net and m_thumbnailer because members are built in declaration order and
    // this one is constructed from both.
    PreviewFetch m_fetch{m_net.fetcher, m_thumbnailer};
    // Recreated in init, so each test and each data row starts with no served paths and no
    // recorded requests.
    std::unique_ptr<FixtureServer> m_server;

    // Builds a minimal page with an og:image tag naming image, a description meta tag and a title
    // element, so fetch and title tests share one body.
    static QByteArray page(const QByteArray& image, const QByteArray& description = "Owls")
    {
        return "<html><head><meta property=\"og:image\" content=\"" + image +
               "\"><meta name=\"description\" content=\"" + description + "\"><title>Owl page</title></head></html>";
    }

private slots:
    void init()
    {
        m_server = std::make_unique<FixtureServer>();
        // public.test resolves to loopback, so its pages reach the fixture server while the name
        // itself is not local.
        m_net.resolver.map(QStringLiteral("public.test"), QStringLiteral("127.0.0.1"));
    }

    // Meta tags are read in any spelling, the first tag of a key wins, and the fallbacks apply in order.
    void parse_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("image"); // empty: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString base = QStringLiteral("https://site.test/blog/post");
        // Content is trimmed, and &amp;amp; becomes &amp; rather than &, while &quot; becomes a
        // quote mark.
        QTest::newRow("open graph") << "<meta property=\"og:image\" content=\"https://cdn.test/a.jpg\">\n"
                                       "<meta property=\"og:description\" content=\" A &amp;amp; B \">\n"
                                       "<meta property=\"og:title\" content=\"T &quot;1&quot;\">"
                                    << "https://cdn.test/a.jpg"
                                    << "A &amp; B"
                                    << "T \"1\"";
        // Tag and attribute names match in any case and with either quote, and the image path is
        // resolved against the page URL.
        QTest::newRow("capitals, content first, single quotes") << "<META CONTENT='/img/a.png' PROPERTY='OG:IMAGE'>"
                                                                << "https://site.test/img/a.png"
                                                                << ""
                                                                << "";
        QTest::newRow("relative and scheme-relative")
            << "<meta name=\"twitter:image\" content=\"//cdn.test/x.png\"><meta name=\"description\" content=\"d\">"
            << "https://cdn.test/x.png"
            << "d"
            << "";
        // The empty og:image still claims the key, so the second og:image is ignored, the empty
        // value counts as none, and twitter:image c.jpg is used, resolved under /blog/.
        QTest::newRow("first tag wins, empty counts")
            << "<meta property=\"og:image\" content=\"\"><meta property=\"og:image\" content=\"b.jpg\">"
               "<meta name=\"twitter:image\" content=\"c.jpg\">"
            << "https://site.test/blog/c.jpg"
            << ""
            << "";
        // og:image:secure_url is preferred over og:image even though it comes later.
        QTest::newRow("secure url first")
            << "<meta property=\"og:image\" content=\"a.jpg\"><meta property=\"og:image:secure_url\" content=\"s.jpg\">"
            << "https://site.test/blog/s.jpg"
            << ""
            << "";
        // When a tag has both property and name, property decides the key, so this reads as
        // og:description.
        QTest::newRow("property over name") << "<meta name=\"description\" property=\"og:description\" content=\"og\">"
                                            << ""
                                            << "og"
                                            << "";
        // Only quoted attribute values count, so an unquoted tag yields nothing.
        QTest::newRow("unquoted is no attribute") << "<meta name=description content=x>"
                                                  << ""
                                                  << ""
                                                  << "";
        // Newlines inside the tag and inside the content are kept as written.
        QTest::newRow("across lines") << "<meta\n  name=\"description\"\n  content=\"multi\n line\">"
                                      << ""
                                      << "multi\n line"
                                      << "";
        // twitter:description ranks above plain description regardless of document order.
        QTest::newRow("text order") << "<meta name=\"description\" content=\"plain\">"
                                       "<meta name=\"twitter:description\" content=\"tw\">"
                                    << ""
                                    << "tw"
                                    << "";
        // Surrounding whitespace, newline included, is trimmed, and &amp;lt; decodes all the way
        // to < because &amp; is decoded before &lt;.
        QTest::newRow("title element") << "<title>  Fish &amp;lt; Chips\n</title>"
                                       << ""
                                       << ""
                                       << "Fish < Chips";
        // A title element containing another tag is skipped, and the next one is found in any case
        // and with attributes.
        QTest::newRow("title with a tag inside skipped") << "<title>a <b>b</b></title><TITLE lang=en>Second</TITLE>"
                                                         << ""
                                                         << ""
                                                         << "Second";
        // A twitter:title tag wins over the title element even though the element comes first.
        QTest::newRow("og title first") << "<title>Element</title><meta name=\"twitter:title\" content=\"Tw\">"
                                        << ""
                                        << ""
                                        << "Tw";
        // A whitespace-only title counts as none.
        QTest::newRow("empty title") << "<title> </title>"
                                     << ""
                                     << ""
                                     << "";
        // The tag name must be exactly meta, so metadata does not match.
        QTest::newRow("not a meta tag") << "<metadata name=\"description\" content=\"no\">"
                                        << ""
                                        << ""
                                        << "";
    }
    void parse()
    {
        QFETCH(QString, html);
        QFETCH(QString, image);
        QFETCH(QString, text);
        QFETCH(QString, title);
        const auto page = PreviewFetch::parse(html, QUrl(QStringLiteral("https://site.test/blog/post")));
        // Absent values are compared as empty, which is why an empty expected string means none.
        QCOMPARE(page.image.value_or(QUrl()).toString(), image);
        QCOMPARE(page.text.value_or(QString()), text);
        QCOMPARE(page.title.value_or(QString()), title);
    }

    // Entities are decoded in one fixed order and only these six.
    void decodeEntities()
    {
        // &amp; is replaced first and in one pass, so &amp;lt; ends as < but &amp;amp; only as
        // &amp;. &nbsp; and numeric forms other than &#39; and &#x27; stay as written.
        QCOMPARE(PreviewFetch::decodeEntities(QStringLiteral("&amp;lt; &amp;amp; &quot;&#39;&#x27;&gt; &nbsp;&#8217;")),
                 QStringLiteral("< &amp; \"''> &nbsp;&#8217;"));
    }

    // A fetch brings back the thumbnail and description; the image fails alone where it may not be fetched.
    void fetch_data()
    {
        QTest::addColumn<QString>("start");    // "PORT" stands for the server's port
        QTest::addColumn<QByteArray>("image"); // the og:image the page names
        QTest::addColumn<QByteArray>("jpeg");  // empty: none
        QTest::addColumn<QString>("text");     // empty: none
        QTest::newRow("local page, local image")
            << "http://127.0.0.1:PORT/page" << QByteArray("/img") << QByteArray("JPEG of IMG-bytes") << "Owls";
        QTest::newRow("public page, local image")
            << "http://public.test:PORT/page" << QByteArray("http://127.0.0.1:PORT/img") << QByteArray() << "Owls";
        QTest::newRow("public page, own image")
            << "http://public.test:PORT/page" << QByteArray("/img") << QByteArray() << "Owls";
        // A data: URL image is not fetched, so there is no thumbnail.
        QTest::newRow("data image") << "http://127.0.0.1:PORT/page" << QByteArray("data:image/png;base64,AAAA")
                                    << QByteArray() << "Owls";
        // /nothing is unserved, /page returns HTML that the fake thumbnailer rejects, and /big is
        // over the limit; each loses only the image.
        QTest::newRow("image 404") << "http://127.0.0.1:PORT/page" << QByteArray("/nothing") << QByteArray() << "Owls";
        QTest::newRow("not an image") << "http://127.0.0.1:PORT/page" << QByteArray("/page") << QByteArray() << "Owls";
        QTest::newRow("image too big") << "http://127.0.0.1:PORT/page" << QByteArray("/big") << QByteArray() << "Owls";
        // The relative img resolves against the redirected page /sub/page, so /sub/img is fetched,
        // showing the final URL serves as the base.
        QTest::newRow("after a redirect")
            << "http://127.0.0.1:PORT/moved" << QByteArray("img") << QByteArray("JPEG of IMG-sub") << "Owls";
        // A failed page yields neither image nor text.
        QTest::newRow("page 404") << "http://127.0.0.1:PORT/missing" << QByteArray("/img") << QByteArray() << "";
        // /exact is exactly kMaxPageBytes long and is accepted, while /over is one byte longer and
        // fails the whole page.
        QTest::newRow("page at the size limit")
            << "http://127.0.0.1:PORT/exact" << QByteArray("/img") << QByteArray("JPEG of IMG-bytes") << "Owls";
        QTest::newRow("page over the size limit")
            << "http://127.0.0.1:PORT/over" << QByteArray("/img") << QByteArray() << "";
    }
    void fetch()
    {
        QFETCH(QString, start);
        QFETCH(QByteArray, image);
        QFETCH(QByteArray, jpeg);
        QFETCH(QString, text);
        const QByteArray port = QByteArray::number(m_server->port());
        // The PORT placeholder must be replaced before the page is built, because the page embeds
        // the image address.
        const QByteArray html = page(image.replace("PORT", port));
        m_server->serve("/page", html);
        m_server->serve("/sub/page", html);
        // /moved redirects to /sub/page, whose relative img then points at /sub/img.
        m_server->redirect("/moved", "/sub/page");
        m_server->serve("/img", "IMG-bytes", "image/jpeg");
        m_server->serve("/sub/img", "IMG-sub", "image/jpeg");
        FixtureServer::Response big;
        // The body is just IMG, which the fake thumbnailer would accept, so refusing /big has to
        // come from the declared length being one over kMaxImageBytes.
        big.declaredLength = PreviewFetch::kMaxImageBytes + 1;
        big.body = "IMG";
        big.stallAfter = 0;
        m_server->serve("/big", big);
        // The padding is an HTML comment sized so that html plus padding totals kMaxPageBytes. The
        // 7 counts the four-byte opener and three-byte closer.
        const QByteArray padding = "<!--" + QByteArray(PreviewFetch::kMaxPageBytes - html.size() - 7, '-') + "-->";
        m_server->serve("/exact", html + padding);
        m_server->serve("/over", html + padding + " ");

        bool done = false;
        Previews::Outcome outcome;
        // done and outcome are captured by reference, and QTRY_VERIFY spins the event loop until
        // done is set or its timeout fails the test.
        m_fetch.fetch(start.replace(QLatin1String("PORT"), QString::fromLatin1(port)), this, [&](Previews::Outcome o) {
            done = true;
            outcome = std::move(o);
        });
        QTRY_VERIFY(done);
        QCOMPARE(outcome.jpeg.value_or(QByteArray()), jpeg);
        QCOMPARE(outcome.text.value_or(QString()), text);
        // Every request the server saw, redirect and image requests included, must carry
        // kUserAgent, looked up by the header's lower-case name.
        for (const auto& request : m_server->requests())
            QCOMPARE(request.headers.value("user-agent"), QByteArray(PreviewFetch::kUserAgent));
    }

    // The title of a page comes from its meta tags or title element, and nothing from a page that fails.
    void title()
    {
        m_server->serve("/page", page("/img"));
        // The outer optional records whether the callback ran, and the inner one is the title it
        // gave, which may be none.
        std::optional<std::optional<QString>> title;
        m_fetch.title(m_server->url("/page"), this, [&](std::optional<QString> t) { title = t; });
        QTRY_VERIFY(title);
        // The page has no og:title or twitter:title, so the title element's text is expected.
        QCOMPARE(*title, std::optional<QString>(QStringLiteral("Owl page")));

        title.reset();
        // /missing is unserved, so the callback still runs, but with no title.
        m_fetch.title(m_server->url("/missing"), this, [&](std::optional<QString> t) { title = t; });
        QTRY_VERIFY(title);
        QVERIFY(!*title);
    }
};

QTEST_GUILESS_MAIN(TestPreviewFetch)
#include "TestPreviewFetch.moc"
