/*
 * Tests GuardedFetcher against a local FixtureServer, with a TestNetwork that supplies the
 * fetcher, a resolver mapping test names to chosen addresses, a scheduler that the tests advance
 * by hand, and a count of received bytes. Each test gets a fresh server and network from init.
 * Downloads begin through start, which records the callback's answer in a shared Outcome, or
 * through get, which also waits for that answer. The cases cover address vetting on the first hop
 * and on redirects, size and status limits, malformed answers, silence and total time limits, TLS
 * name checks and a caller deleted mid-download.
 */
#include "previews/GuardedFetcher.h"
#include "support/FixtureServer.h"
#include "support/TestDirs.h"
#include "support/TestNetwork.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

using namespace std::chrono_literals;
using Local = GuardedFetcher::Local;
// Registers Local as a metatype so addColumn and QFETCH can carry it in the data-driven redirect
// rows.
Q_DECLARE_METATYPE(GuardedFetcher::Local)

namespace {

// Limits used by most tests: maxBody sets both the announced and the received byte limit, and the
// default of 1000 matches the 1000 and 1001 byte bodies in limits_data.
GuardedFetcher::Limits testLimits(qint64 maxBody = 1000)
{
    GuardedFetcher::Limits l;
    // timeLimits depends on these two values: a silent server ends after 9 s plus 1 s, and a
    // stalled one that resumes after 8 s ends when 7 s more bring the total to 15 s.
    l.total = 15s;
    l.silence = 10s;
    l.maxDeclaredLength = maxBody;
    l.maxBody = maxBody;
    return l;
}

} // namespace

class TestGuardedFetcher : public QObject
{
    Q_OBJECT

    struct Outcome
    {
        // Kept apart from result because an empty result means the download failed, so only done
        // can tell "not finished" from "finished with nothing".
        bool done = false;
        std::optional<GuardedFetcher::Result> result;
    };

    std::unique_ptr<TestNetwork> m_net;
    std::unique_ptr<FixtureServer> m_server;

    // Begins a download without waiting; the callback holds its own shared_ptr to the Outcome, so
    // the Outcome stays alive even if the test drops its copy.
    std::shared_ptr<Outcome> start(const QString& url, const GuardedFetcher::Limits& l,
                                   Local local = Local::IfStartIsLocal)
    {
        auto outcome = std::make_shared<Outcome>();
        m_net->fetcher.get(QUrl(url), l, local, this, [outcome](std::optional<GuardedFetcher::Result> r) {
            outcome->done = true;
            outcome->result = std::move(r);
        });
        return outcome;
    }

    // Blocks on the event loop for up to 10 s; qFatal aborts the whole run instead of letting a
    // stuck download fail later asserts in confusing ways.
    std::optional<GuardedFetcher::Result> get(const QString& url, const GuardedFetcher::Limits& l = testLimits(),
                                              Local local = Local::IfStartIsLocal)
    {
        auto outcome = start(url, l, local);
        if (!QTest::qWaitFor([&] { return outcome->done; }, 10'000))
            qFatal("download never ended");
        return outcome->result;
    }

    // Starts a download, keeping partial bodies, of a body that stalls after its first 100 bytes arrived.
    std::shared_ptr<Outcome> startStalled()
    {
        FixtureServer::Response slow;
        slow.body = QByteArray(500, 's');
        slow.stallAfter = 100;
        m_server->serve("/slow", slow);
        auto l = testLimits();
        l.keepPartial = true;
        auto outcome = start(m_server->url("/slow"), l);
        // Waiting until exactly 100 bytes are counted makes later scheduler advances start from a
        // point where the partial body is already held.
        if (!QTest::qWaitFor([&] { return m_net->network.received == 100; }, 10'000))
            qFatal("the first bytes never arrived");
        return outcome;
    }

private slots:
    // Runs before every test, so request logs, resolver lookups and pending timers start empty;
    // each name mapped here points at the loopback where the fixture server listens.
    void init()
    {
        m_server = std::make_unique<FixtureServer>();
        m_net = std::make_unique<TestNetwork>();
        m_net->resolver.map(QStringLiteral("public.test"), QStringLiteral("127.0.0.1"));
        m_net->resolver.map(QStringLiteral("other.test"), QStringLiteral("127.0.0.1"));
        m_net->resolver.map(QStringLiteral("localhost"), QStringLiteral("127.0.0.1"));
    }

    // A name is looked up once and the vetted address is the one connected to; the server still sees the name.
    void connectsToTheVettedAddress()
    {
        m_server->serve("/page", "<p>hello</p>");
        const auto result = get(m_server->url("/page", QStringLiteral("public.test")));
        QVERIFY(result);
        QCOMPARE(result->body, QByteArray("<p>hello</p>"));
        QCOMPARE(result->status, 200);
        QCOMPARE(result->finalUrl, QUrl(m_server->url("/page", QStringLiteral("public.test"))));
        // Exactly one lookup shows the connection reused the vetted address rather than resolving
        // the name again.
        QCOMPARE(m_net->resolver.lookups(), QStringList{QStringLiteral("public.test")});
        QCOMPARE(m_server->requests().size(), 1);
        // The Host header keeps the name and port even though the socket went to 127.0.0.1.
        QCOMPARE(m_server->requests()[0].headers.value("host"),
                 QStringLiteral("public.test:%1").arg(m_server->port()).toUtf8());
    }

    // A name with several addresses is tried address by address until one answers (here only the IPv4
    // loopback listens); every address was judged, and the lookup is still made once.
    void triesEveryVettedAddress()
    {
        m_server->serve("/page", "<p>hello</p>");
        m_net->resolver.map(QStringLiteral("dual.test"),
                            {QHostAddress(QStringLiteral("::1")), QHostAddress(QStringLiteral("127.0.0.2")),
                             QHostAddress(QStringLiteral("127.0.0.1"))});
        const auto result = get(m_server->url("/page", QStringLiteral("dual.test")));
        QVERIFY(result);
        QCOMPARE(result->body, QByteArray("<p>hello</p>"));
        QCOMPARE(m_net->resolver.lookups(), QStringList{QStringLiteral("dual.test")});
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Redirects are judged one by one: a public start may not be led to a local address, a local start may.
    void redirects_data()
    {
        QTest::addColumn<QString>("startHost");
        QTest::addColumn<QByteArray>("location"); // "PORT" is replaced by the server's port
        QTest::addColumn<Local>("local");
        QTest::addColumn<bool>("followed");
        QTest::newRow("public to loopback literal")
            << "public.test" << QByteArray("http://127.0.0.1:PORT/final") << Local::IfStartIsLocal << false;
        QTest::newRow("public to name resolving to loopback")
            << "public.test" << QByteArray("http://other.test:PORT/final") << Local::IfStartIsLocal << false;
        // Even a relative redirect on the same host is judged on its address, so with a
        // public.test start it is refused like the literal loopback row.
        QTest::newRow("public to same host, relative")
            << "public.test" << QByteArray("/final") << Local::IfStartIsLocal << false;
        QTest::newRow("public to unresolvable")
            << "public.test" << QByteArray("http://nowhere.test:PORT/final") << Local::IfStartIsLocal << false;
        QTest::newRow("local to localhost")
            << "127.0.0.1" << QByteArray("http://localhost:PORT/final") << Local::IfStartIsLocal << true;
        // Resolved against /start, the relative "final" becomes /final.
        QTest::newRow("local, relative") << "127.0.0.1" << QByteArray("final") << Local::IfStartIsLocal << true;
        // The ftp scheme is refused even though local addresses are allowed.
        QTest::newRow("local to ftp") << "127.0.0.1" << QByteArray("ftp://127.0.0.1/final") << Local::Allowed << false;
        QTest::newRow("allowed from public")
            << "public.test" << QByteArray("http://127.0.0.1:PORT/final") << Local::Allowed << true;
        // Refused blocks the loopback start itself, so no request reaches the server at all.
        QTest::newRow("refused from local literal") << "127.0.0.1" << QByteArray("/final") << Local::Refused << false;
    }
    void redirects()
    {
        QFETCH(QString, startHost);
        QFETCH(QByteArray, location);
        QFETCH(Local, local);
        QFETCH(bool, followed);
        m_server->redirect("/start", location.replace("PORT", QByteArray::number(m_server->port())));
        m_server->serve("/final", "<p>final</p>");
        const auto result = get(m_server->url("/start", startHost), testLimits(), local);
        QCOMPARE(bool(result), followed);
        if (followed) {
            QCOMPARE(result->body, QByteArray("<p>final</p>"));
            QVERIFY(result->finalUrl.path().endsWith(QLatin1String("final")));
        }
        // Expected requests: 2 when followed (start and final), 0 when the Refused start never
        // connects, and otherwise 1 (the start answered with a redirect that was not followed).
        QCOMPARE(m_server->requests().size(), followed ? 2 : (local == Local::Refused ? 0 : 1));
    }

    // A download that may not reach local addresses checks its first address too, before connecting.
    void refusedStartNeverConnects()
    {
        m_server->serve("/image", "bytes");
        // Both names resolve to loopback, so Refused rejects them before any connection is made.
        QVERIFY(!get(m_server->url("/image", QStringLiteral("public.test")), testLimits(), Local::Refused));
        QVERIFY(!get(m_server->url("/image", QStringLiteral("localhost")), testLimits(), Local::Refused));
        // A file URL is refused by scheme, whatever the Local setting.
        QVERIFY(!get(QStringLiteral("file:///etc/passwd"), testLimits(), Local::Allowed));
        QVERIFY(m_server->requests().isEmpty());
    }

    // Endless redirects end in nothing.
    void redirectLoopEnds()
    {
        m_server->redirect("/loop", "/loop");
        QVERIFY(!get(m_server->url("/loop")));
        // The first request plus one per permitted redirect; the next redirect is not followed and
        // the result is empty.
        QCOMPARE(m_server->requests().size(), GuardedFetcher::kMaxRedirects + 1);
    }

    // Size and status limits: an exact-size body passes, one byte more fails or is cut, as the caller asks.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("declared"); // 0: the true length; -1: none
        QTest::addColumn<bool>("keepFirstBytes");
        QTest::addColumn<bool>("successOnly");
        QTest::addColumn<QByteArray>("expected"); // "-": nothing
        const QByteArray exact(1000, 'a');
        const QByteArray over(1001, 'b');
        // 1000 bytes equals maxBody and passes; each "over" row has 1001 bytes, one more than the
        // limit.
        QTest::newRow("exact limit") << exact << 200 << qint64(0) << false << true << exact;
        QTest::newRow("one byte over") << over << 200 << qint64(0) << false << true << QByteArray("-");
        QTest::newRow("over, no length") << over << 200 << qint64(-1) << false << true << QByteArray("-");
        // With keepFirstBytes the over-long body is cut to its first 1000 bytes instead of
        // failing.
        QTest::newRow("over, cut") << over << 200 << qint64(-1) << true << true << over.left(1000);
        QTest::newRow("empty") << QByteArray() << 200 << qint64(0) << false << true << QByteArray();
        // With successOnly, 404 and 304 give nothing; the "read" rows turn it off and get the
        // error body and status.
        QTest::newRow("404 refused") << QByteArray("gone") << 404 << qint64(0) << false << true << QByteArray("-");
        QTest::newRow("304 refused") << QByteArray() << 304 << qint64(0) << false << true << QByteArray("-");
        QTest::newRow("404 read") << QByteArray("gone") << 404 << qint64(0) << false << false << QByteArray("gone");
        QTest::newRow("500 read") << QByteArray("oops") << 500 << qint64(0) << false << false << QByteArray("oops");
    }
    void limits()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(qint64, declared);
        QFETCH(bool, keepFirstBytes);
        QFETCH(bool, successOnly);
        QFETCH(QByteArray, expected);
        FixtureServer::Response response;
        response.status = status;
        response.body = body;
        // A zero leaves the server's own Content-Length; any other value overrides it.
        if (declared != 0)
            response.declaredLength = declared;
        m_server->serve("/x", response);
        auto l = testLimits(1000);
        // Raised to 2000 so the 1001-byte rows pass the header check (1001 ≤ 2000) and are judged
        // only on the bytes received against maxBody.
        l.maxDeclaredLength = 2000;
        l.keepFirstBytes = keepFirstBytes;
        l.successOnly = successOnly;
        const auto result = get(m_server->url("/x"), l);
        if (expected == "-") {
            QVERIFY(!result);
        } else {
            QVERIFY(result);
            QCOMPARE(result->body, expected);
            QCOMPARE(result->status, status);
        }
    }

    // An announced length over the limit ends the download at once, without waiting for the body.
    void declaredLengthRefusedBeforeBody()
    {
        FixtureServer::Response response;
        // 8,000,001 is one over the limit set below.
        response.declaredLength = 8'000'001;
        response.body = "x";
        // No body bytes are sent and the scheduler is never advanced, so only the header check can
        // end this download before get's 10 s wait gives up.
        response.stallAfter = 0;
        m_server->serve("/big", response);
        auto l = testLimits(8'000'000);
        l.maxDeclaredLength = 8'000'000;
        QVERIFY(!get(m_server->url("/big"), l));
    }

    // Answers that are not HTTP, or break off, give nothing.
    void malformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("garbage") << QByteArray("hello there\r\n\r\n");
        QTest::newRow("bad status line") << QByteArray("HTTP/1.1 abc\r\n\r\nbody");
        // Announces 100 bytes but sends 9, then closes.
        QTest::newRow("short body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
        QTest::newRow("nothing") << QByteArray();
    }
    void malformedAnswers()
    {
        QFETCH(QByteArray, raw);
        FixtureServer::Response response;
        response.raw = raw;
        m_server->serve("/bad", response);
        QVERIFY(!get(m_server->url("/bad")));
    }

    // The silence limit ends a server that never answers; the total limit ends one that is still sending.
    void timeLimits()
    {
        FixtureServer::Response silent;
        silent.silent = true;
        m_server->serve("/silent", silent);
        // The spy ensures the scheduler is advanced only after the request has reached the server.
        QSignalSpy received(m_server.get(), &FixtureServer::requestReceived);
        auto outcome = start(m_server->url("/silent"), testLimits());
        QVERIFY(received.wait());
        // 9 s is still under the 10 s silence limit, and processing events lets anything that
        // fired run before the check.
        m_net->scheduler.advance(9s);
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);
        // The tenth second reaches the silence limit; the check right after shows the callback
        // runs inside advance.
        m_net->scheduler.advance(1s);
        QVERIFY(outcome->done);
        QVERIFY(!outcome->result);

        outcome = startStalled();
        m_net->scheduler.advance(8s);
        m_server->sendMore(100);
        // The extra 100 bytes restart the silence clock.
        QTRY_COMPARE(m_net->network.received, qint64(200));
        // 8 s plus 7 s reaches the 15 s total while only 7 s of silence have passed, so the total
        // limit ends it, and the result is empty even though keepPartial is set.
        m_net->scheduler.advance(7s);
        QVERIFY(outcome->done);
        QVERIFY(!outcome->result);
    }

    // A transfer that breaks off or stalls after some bytes keeps them when the caller asks for that.
    void partialBodyKept()
    {
        auto outcome = startStalled();
        // 10 s of silence after the stall reaches the silence limit; with keepPartial the 100
        // bytes already received come back as the result.
        m_net->scheduler.advance(10s);
        QVERIFY(outcome->done);
        QVERIFY(outcome->result);
        QCOMPARE(outcome->result->body, QByteArray(100, 's'));
    }

    // Over https the connection to the vetted address still checks the certificate against the host name.
    void httpsChecksTheNameNotTheAddress()
    {
        // The certificate is issued for public.test; wrong.test is mapped to the same address
        // below, so the two fetches differ only in the name.
        QFile certFile(testData(QStringLiteral("tls/public.test.crt")));
        QFile keyFile(testData(QStringLiteral("tls/public.test.key")));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&certFile, QSsl::Pem);
        const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
        QSslConfiguration serverConfiguration = QSslConfiguration::defaultConfiguration();
        serverConfiguration.setLocalCertificate(certificate);
        serverConfiguration.setPrivateKey(key);
        QSslServer server;
        server.setSslConfiguration(serverConfiguration);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QSslServer::pendingConnectionAvailable, this, [&server] {
            // Accepts every pending connection and answers each once a read holds the blank line
            // that ends the request headers.
            while (auto* socket = qobject_cast<QSslSocket*>(server.nextPendingConnection())) {
                connect(socket, &QSslSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
            }
        });
        // The test certificate is trusted by changing the process-wide default configuration,
        // which is restored before the asserts so a failing check cannot leave it changed for
        // later tests.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        m_net->resolver.map(QStringLiteral("wrong.test"), QStringLiteral("127.0.0.1"));

        const auto named = get(QStringLiteral("https://public.test:%1/").arg(server.serverPort()));
        const auto misnamed = get(QStringLiteral("https://wrong.test:%1/").arg(server.serverPort()));
        QSslConfiguration::setDefaultConfiguration(original);
        QVERIFY(named);
        QCOMPARE(named->body, QByteArray("ok"));
        QVERIFY(!misnamed);
    }

    // A caller that goes away takes its download along and is never called.
    void goneContextIsNotCalled()
    {
        m_server->serve("/page", "<p>hello</p>");
        // The context is deleted before the event loop runs, so the download cannot finish first.
        auto* context = new QObject;
        bool called = false;
        m_net->fetcher.get(QUrl(m_server->url("/page")), ::testLimits(), Local::Allowed, context,
                           [&](std::optional<GuardedFetcher::Result>) { called = true; });
        delete context;
        // A zero wait and an extra processEvents give any queued completion the chance to run;
        // zero pending scheduler entries show the download's timers were removed too.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QCOMPARE(m_net->scheduler.pending(), 0);
    }
};

// Runs every private slot with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestGuardedFetcher)
#include "TestGuardedFetcher.moc"
