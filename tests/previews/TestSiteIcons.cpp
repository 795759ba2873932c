#include "previews/PreviewFetch.h"
#include "previews/SiteIcons.h"
#include "support/FixtureServer.h"
#include "support/TestNetwork.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QByteArray kIcon = QByteArray::fromBase64( // a 1 × 1 PNG
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=");

} // namespace

class TestSiteIcons : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestNetwork> m_net;
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<SiteIcons> m_icons;

    QString port() const { return QString::number(m_server->port()); }

    // Asks for the icon of `url` and waits until the download ended either way.
    std::optional<QByteArray> fetch(const QString& url)
    {
        if (auto bytes = m_icons->bytes(url))
            return bytes;
        if (!QTest::qWaitFor([&] { return !m_icons->loading(url); }, 10'000))
            qFatal("the icon download never ended");
        return m_icons->bytes(url);
    }

private slots:
    void init()
    {
        m_net = std::make_unique<TestNetwork>();
        m_server = std::make_unique<FixtureServer>();
        m_icons = std::make_unique<SiteIcons>(m_net->fetcher, m_net->clock);
        m_net->resolver.map(QStringLiteral("public.test"), QStringLiteral("127.0.0.1"));
    }

    // The icon address keeps scheme, user, host and port, and drops path, query and fragment.
    void iconAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("icon");
        QTest::newRow("deep page with query") << "https://www.example.com:8443/a/b/c?x=1#top"
                                              << "https://www.example.com:8443/favicon.ico";
        QTest::newRow("user info kept") << "http://me@example.com/x"
                                        << "http://me@example.com/favicon.ico";
        QTest::newRow("spaces do not parse") << "https://exa mple.com/"
                                             << "";
        QTest::newRow("no scheme or host") << "example.com/page"
                                           << "/favicon.ico";
    }
    void iconAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, icon);
        const auto address = SiteIcons::iconAddress(url);
        QCOMPARE(address.has_value(), !icon.isEmpty());
        if (address)
            QCOMPARE(address->toString(), icon);
    }

    // Only a 2xx answer of an image type, small enough, is kept; everything else leaves the fallback.
    void acceptedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("kept");
        QTest::newRow("png") << 200 << QByteArray("image/png") << kIcon << true;
        QTest::newRow("icon with parameters") << 200 << QByteArray("Image/x-icon; charset=binary") << kIcon << true;
        QTest::newRow("not found") << 404 << QByteArray("image/png") << kIcon << false;
        QTest::newRow("server error") << 500 << QByteArray("image/png") << kIcon << false;
        QTest::newRow("error page") << 200 << QByteArray("text/html") << QByteArray("<html>nope</html>") << false;
        QTest::newRow("no type") << 200 << QByteArray() << kIcon << false;
        QTest::newRow("huge") << 200 << QByteArray("image/png") << QByteArray(SiteIcons::kMaxBytes + 1, 'x') << false;
    }
    void acceptedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(bool, kept);
        FixtureServer::Response response;
        response.status = status;
        response.body = body;
        if (!type.isEmpty())
            response.headers = {{"Content-Type", type}};
        m_server->serve("/favicon.ico", response);
        const auto bytes = fetch(m_server->url("/page/deep?q=1"));
        QCOMPARE(bytes.has_value(), kept);
        if (kept)
            QCOMPARE(*bytes, body);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().path, QByteArray("/favicon.ico"));
        // Sent as the default session sends it, not with the desktop browser User-Agent of page fetches.
        QVERIFY(m_server->requests().first().headers.value("user-agent") != PreviewFetch::kUserAgent);
    }

    // A public site's icon may not lead to a local address.
    void redirectToLocalRefused()
    {
        m_server->serve("/real.ico", kIcon, "image/png");
        m_server->redirect("/favicon.ico", m_server->url("/real.ico").toUtf8());
        QVERIFY(!fetch(QStringLiteral("http://public.test:%1/page").arg(port())));
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Every link of a host shares one download; a failed one is tried again only after the retry time.
    void sharedAndRetried()
    {
        m_server->serve("/favicon.ico", FixtureServer::Response{404, {}, "gone", {}, -1, false, {}});
        QVERIFY(!fetch(m_server->url("/a")));
        QVERIFY(!fetch(m_server->url("/b")));
        QCOMPARE(m_icons->downloads(), 1);
        m_net->clock.advance(std::chrono::seconds(SiteIcons::kRetryAfterSeconds + 1));
        m_server->serve("/favicon.ico", kIcon, "image/png");
        QVERIFY(fetch(m_server->url("/c")));
        QCOMPARE(m_icons->downloads(), 2);
        QVERIFY(m_icons->bytes(m_server->url("/d")));
        QCOMPARE(m_icons->downloads(), 2);
    }

    // Addresses that are not web addresses are never downloaded.
    void onlyWebAddresses()
    {
        QVERIFY(!m_icons->bytes(QStringLiteral("ftp://example.com/file")));
        QVERIFY(!m_icons->bytes(QStringLiteral("example.com/page")));
        QVERIFY(!m_icons->bytes(QStringLiteral("https://exa mple.com/")));
        QCOMPARE(m_icons->downloads(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSiteIcons)
#include "TestSiteIcons.moc"
