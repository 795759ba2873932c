#include "feedback/FeedbackSender.h"
#include "support/FakeScheduler.h"
#include "support/FixtureServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;
using Outcome = FeedbackSender::Outcome;
Q_DECLARE_METATYPE(FeedbackSender::Outcome)
Q_DECLARE_METATYPE(FixtureServer::Response)

namespace {

FixtureServer::Response answer(int status, const QByteArray& body = {})
{
    FixtureServer::Response response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body;
    return response;
}

// A message that names its own file, so a test can tell which one was posted.
QByteArray fileBody(const QString& name)
{
    return QJsonDocument(QJsonObject{{"file", name}}).toJson(QJsonDocument::Compact);
}

QStringList files(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestFeedbackSender : public QObject
{
    Q_OBJECT

    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<TestDir> m_dir;
    std::unique_ptr<FeedbackSender> m_sender;

    QString outbox() const { return m_dir->file(QStringLiteral("Brambin/outbox")); }

    void makeSender(const QUrl& url)
    {
        m_sender = std::make_unique<FeedbackSender>(*m_network, m_scheduler, FeedbackSender::Options{url, outbox()});
    }

    std::optional<Outcome> send(const QJsonObject& payload, std::function<void()> whilePosting = {})
    {
        std::optional<Outcome> outcome;
        m_sender->send(payload, this, [&outcome](Outcome o) { outcome = o; });
        if (whilePosting)
            whilePosting();
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10'000))
            qFatal("the send never ended");
        return outcome;
    }

    void flushAndWait()
    {
        m_sender->flush();
        if (!QTest::qWaitFor([&] { return !m_sender->flushing(); }, 10'000))
            qFatal("the flush never ended");
    }

    // Lets the transfer's own progress reports arrive, so that moving the fake clock afterwards measures
    // silence from the last of them.
    void settle()
    {
        for (int i = 0; i < 200; ++i)
            QCoreApplication::processEvents();
    }

    QUrl refusedUrl()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/feedback").arg(port));
    }

private slots:
    void init()
    {
        m_network = std::make_unique<QNetworkAccessManager>();
        m_server = std::make_unique<FixtureServer>();
        m_dir = std::make_unique<TestDir>();
        makeSender(m_server->url("/api/feedback"));
    }

    void cleanup()
    {
        m_sender.reset();
        m_server.reset();
        m_network.reset();
        m_dir.reset();
    }

    // Only a 200 is delivered; 500 and above retry whatever they say; any other status fails only with a JSON
    // object whose "error" is a string and retries otherwise; a broken transfer retries. Every retry leaves
    // the message in the outbox.
    void answers_data()
    {
        QTest::addColumn<FixtureServer::Response>("response");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("200 empty") << answer(200) << Outcome::sent();
        QTest::newRow("200 not JSON") << answer(200, "thanks!") << Outcome::sent();
        QTest::newRow("200 with error") << answer(200, R"({"error":"ignored"})") << Outcome::sent();
        QTest::newRow("201") << answer(201, R"({"ok":true})") << Outcome::queued();
        QTest::newRow("204") << answer(204) << Outcome::queued();
        QTest::newRow("400 string error")
            << answer(400, R"({"error":"Title is too long."})") << Outcome::failed("Title is too long.");
        QTest::newRow("422 string error") << answer(422, R"({"error":"No."})") << Outcome::failed("No.");
        QTest::newRow("400 numeric error") << answer(400, R"({"error":42})") << Outcome::queued();
        QTest::newRow("400 array") << answer(400, R"(["error","x"])") << Outcome::queued();
        QTest::newRow("400 plain text") << answer(400, "Bad request") << Outcome::queued();
        QTest::newRow("404 no error member") << answer(404, R"({"message":"x"})") << Outcome::queued();
        QTest::newRow("503 with error") << answer(503, R"({"error":"Down for maintenance"})") << Outcome::queued();
        QTest::newRow("500 empty") << answer(500) << Outcome::queued();
        // However the answer is framed, it is read to its end.
        FixtureServer::Response closing = answer(400, R"({"error":"Closed."})");
        closing.declaredLength = -1;
        QTest::newRow("400 ended by closing") << closing << Outcome::failed("Closed.");
        FixtureServer::Response chunked;
        chunked.raw = QByteArray("HTTP/1.1 400 Bad Request\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "9\r\n{\"error\":\r\n8;x=y\r\n\"Chunks\"\r\n1\r\n}\r\n0\r\n\r\n");
        QTest::newRow("400 in chunks") << chunked << Outcome::failed("Chunks");
        FixtureServer::Response interim;
        interim.raw = QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        QTest::newRow("100 then 200") << interim << Outcome::sent();
        FixtureServer::Response garbage;
        garbage.raw = QByteArray("SMTP ready\r\n\r\n");
        QTest::newRow("not HTTP") << garbage << Outcome::queued();
    }
    void answers()
    {
        QFETCH(FixtureServer::Response, response);
        QFETCH(Outcome, outcome);
        m_server->serve("/api/feedback", response);
        const QJsonObject payload{{"kind", "bug"}, {"title", "It  broke "}, {"details", QJsonArray{"a", "b"}}};
        const QByteArray compact = R"({"details":["a","b"],"kind":"bug","title":"It  broke "})";

        QCOMPARE(send(payload), outcome);

        QCOMPARE(m_server->requests().size(), 1);
        const FixtureServer::Request& request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // Nothing about the sender travels beyond the message: no user agent, no languages, no encodings.
        QStringList names;
        for (const QByteArray& name : request.headers.keys())
            names << QString::fromLatin1(name);
        names.sort();
        QCOMPARE(names, (QStringList{"content-length", "content-type", "host"}));
        QCOMPARE(request.body, compact);
        const QStringList queued = files(outbox());
        if (outcome.kind != Outcome::Kind::Queued) {
            QVERIFY(queued.isEmpty());
            return;
        }
        QCOMPARE(queued.size(), 1);
        static const QRegularExpression name(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json$"));
        QVERIFY2(name.match(queued.first()).hasMatch(), qPrintable(queued.first()));
        QFile file(outbox() + QLatin1Char('/') + queued.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), compact);
        QCOMPARE(file.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QFileInfo(outbox()).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

    // The post goes through the proxy the network manager names, or the environment's when it names none, and
    // through none when it says so.
    void proxies_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<bool>("environment");
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("environment's") << "default" << true << true;
        QTest::newRow("manager's") << "fixture" << false << true;
        QTest::newRow("none asked for") << "none" << true << false;
    }
    void proxies()
    {
        QFETCH(QString, manager);
        QFETCH(bool, environment);
        QFETCH(bool, throughProxy);
        // The fixture server is the proxy: it sees the whole address of a service whose name never resolves.
        const QByteArray target = "http://feedback.invalid/api/feedback";
        m_server->serve(target, answer(200));
        const QUrl proxy(m_server->url(""));
        const ScopedEnvironment variable("http_proxy", environment ? proxy.toEncoded() : QByteArray());
        if (manager == "fixture")
            m_network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), quint16(proxy.port())));
        else if (manager == "none")
            m_network->setProxy(QNetworkProxy::NoProxy);
        makeSender(QUrl(QString::fromLatin1(target)));

        QCOMPARE(send({{"kind", "idea"}}), throughProxy ? Outcome::sent() : Outcome::queued());
        QCOMPARE(m_server->requests().size(), throughProxy ? 1 : 0);
    }

    // With nobody listening the message waits in the outbox.
    void refusedIsQueued()
    {
        makeSender(refusedUrl());
        QCOMPARE(send({{"kind", "idea"}}), Outcome::queued());
        QCOMPARE(files(outbox()).size(), 1);
    }

    // A service that takes the request and stays silent is given up after 30 seconds of silence, and the
    // message is queued.
    void silenceTimesOut()
    {
        FixtureServer::Response silent;
        silent.silent = true;
        m_server->serve("/api/feedback", silent);
        const auto outcome = send({{"kind", "bug"}}, [this] {
            QVERIFY(QTest::qWaitFor([this] { return m_server->requests().size() == 1; }, 10'000));
            settle();
            m_scheduler.advance(29s);
            settle();
            QCOMPARE(files(outbox()).size(), 0);
            m_scheduler.advance(1s);
        });
        QCOMPARE(outcome, Outcome::queued());
        QCOMPARE(files(outbox()).size(), 1);
    }

    // Delivery, queueing and resending leave nothing in the log, whatever happens.
    void logsNothing()
    {
        static QStringList messages;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { messages << m; });
        m_dir->write(QStringLiteral("Brambin/outbox/A.json"), "{}");
        makeSender(refusedUrl());
        const auto outcome = send({{"kind", "bug"}});
        flushAndWait();
        qInstallMessageHandler(previous);
        QCOMPARE(outcome, Outcome::queued());
        QCOMPARE(files(outbox()).size(), 2);
        QCOMPARE(messages, QStringList());
    }

    // A message that can be neither sent nor kept is reported as failed, never as queued.
    void unsavableIsFailed()
    {
        m_dir->write(QStringLiteral("Brambin"), "a file where the folder should be");
        makeSender(refusedUrl());
        QCOMPARE(send({{"kind", "bug"}}), Outcome::failed(FeedbackSender::kSaveFailed));
    }

    // The outbox sits in the user's data folder and does not move with the library.
    void outboxIgnoresDataDir()
    {
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir->file("share").toUtf8());
        qputenv("BRAMBIN_DATA_DIR", m_dir->file("library").toUtf8());
        const QString dir = FeedbackSender::defaultOutboxDir();
        qunsetenv("BRAMBIN_DATA_DIR");
        qputenv("XDG_DATA_HOME", dataHome);
        QCOMPARE(dir, m_dir->file("share/Brambin/outbox"));
        QCOMPARE(FeedbackSender::endpoint().scheme(), QStringLiteral("https"));
        QCOMPARE(FeedbackSender::endpoint().path(), QStringLiteral("/api/feedback"));
    }

    // A flush posts the files one at a time in listing order, removes the one that was delivered, keeps the
    // one that must be retried, stops there, and never touches anything but ".json" files.
    void flushStopsAtFirstRetry()
    {
        for (const char* name : {"A.json", "B.json", "C.json"})
            m_dir->write(QStringLiteral("Brambin/outbox/") + name, fileBody(name));
        m_dir->write(QStringLiteral("Brambin/outbox/notes.txt"), "not a message");
        m_dir->write(QStringLiteral("Brambin/outbox/D.JSON"), fileBody("D.JSON"));
        // The first post is delivered, the second finds the service down.
        m_server->serve("/api/feedback", answer(200));
        connect(m_server.get(), &FixtureServer::requestReceived, this,
                [this] { m_server->serve("/api/feedback", answer(503)); });

        flushAndWait();

        const QList<FixtureServer::Request> requests = m_server->requests();
        QCOMPARE(requests.size(), 2);
        const auto fileOf = [](const FixtureServer::Request& r) {
            return QJsonDocument::fromJson(r.body).object().value("file").toString();
        };
        const QString sent = fileOf(requests[0]);
        const QString retried = fileOf(requests[1]);
        QVERIFY(sent.endsWith(".json") && retried.endsWith(".json"));
        QCOMPARE(requests[0].body, fileBody(sent));
        QStringList left{"A.json", "B.json", "C.json", "D.JSON", "notes.txt"};
        left.removeOne(sent);
        QCOMPARE(files(outbox()), left);
        QCOMPARE(m_dir->read(QStringLiteral("Brambin/outbox/") + retried), fileBody(retried));
    }

    // A message the service refuses is dropped from the outbox; the flush goes on with the next.
    void flushDropsRefused()
    {
        m_dir->write(QStringLiteral("Brambin/outbox/A.json"), "{}");
        m_dir->write(QStringLiteral("Brambin/outbox/B.json"), "{}");
        m_server->serve("/api/feedback", answer(400, R"({"error":"Spam."})"));
        flushAndWait();
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(files(outbox()).isEmpty());
    }

    // Without an outbox folder the flush makes it, private, and sends nothing.
    void flushMakesMissingFolder()
    {
        QSignalSpy finished(m_sender.get(), &FeedbackSender::flushFinished);
        flushAndWait();
        QCOMPARE(finished.count(), 1);
        QVERIFY(QFileInfo(outbox()).isDir());
        QCOMPARE(QFileInfo(outbox()).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QVERIFY(m_server->requests().isEmpty());
    }

    // The flush lists the outbox once: a message queued while it runs waits for the next flush.
    void queuedDuringFlushWaits()
    {
        m_dir->write(QStringLiteral("Brambin/outbox/A.json"), fileBody("A"));
        FixtureServer::Response held = answer(200, "{}");
        held.stallAfter = 0;
        m_server->serve("/api/feedback", held);
        m_sender->flush();
        QVERIFY(QTest::qWaitFor([this] { return m_server->requests().size() == 1; }, 10'000));
        m_dir->write(QStringLiteral("Brambin/outbox/B.json"), fileBody("B"));
        m_server->sendMore();
        QVERIFY(QTest::qWaitFor([this] { return !m_sender->flushing(); }, 10'000));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(files(outbox()), QStringList{"B.json"});
    }

    // Coming back online flushes; a flush asked for while one runs starts when it ends, never beside it.
    void onlineFlushesOneAtATime()
    {
        m_dir->write(QStringLiteral("Brambin/outbox/A.json"), fileBody("A"));
        FixtureServer::Response silent;
        silent.silent = true;
        m_server->serve("/api/feedback", silent);

        m_sender->reachabilityChanged(QNetworkInformation::Reachability::Disconnected);
        QVERIFY(!m_sender->flushing());
        m_sender->reachabilityChanged(QNetworkInformation::Reachability::Online);
        QVERIFY(m_sender->flushing());
        QVERIFY(QTest::qWaitFor([this] { return m_server->requests().size() == 1; }, 10'000));

        // Asked again while the first post hangs: nothing more goes out yet.
        m_sender->reachabilityChanged(QNetworkInformation::Reachability::Disconnected);
        m_sender->reachabilityChanged(QNetworkInformation::Reachability::Online);
        settle();
        QCOMPARE(m_server->requests().size(), 1);

        m_server->serve("/api/feedback", answer(200));
        settle();
        m_scheduler.advance(FeedbackSender::kTimeout);
        QVERIFY(QTest::qWaitFor([this] { return m_server->requests().size() == 2; }, 10'000));
        QVERIFY(QTest::qWaitFor([this] { return !m_sender->flushing(); }, 10'000));
        QVERIFY(files(outbox()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFeedbackSender)
#include "TestFeedbackSender.moc"
