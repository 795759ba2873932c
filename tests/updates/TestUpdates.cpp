/*
 * Tests the update check end to end: Appcast parses feed documents and orders version strings,
 * FeedUpdater fetches a feed from a local fixture server and schedules checks on a fake clock, and
 * UpdateState turns each outcome into signals for the windows. The Feed fixture wires these
 * together and counts the signals with spies. Its check() calls install() on the state and waits
 * for the updater to stop checking. Feed bodies are built by feed() and item(), so each test
 * writes only the versions it needs. Timed tests move the fake scheduler forward instead of really
 * waiting.
 */
#include "base/Defaults.h"
#include "support/FakeScheduler.h"
#include "support/FixtureServer.h"
#include "updates/Appcast.h"
#include "updates/FeedUpdater.h"
#include "updates/UpdateState.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Wraps the given item fragments, in order, in an RSS 2.0 channel that declares the sparkle
// namespace; an empty list gives a channel with only a title.
QByteArray feed(const QList<QByteArray>& items)
{
    QByteArray body = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
                      "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                      "<title>Brambin</title>";
    for (const QByteArray& item : items)
        body += item;
    return body + "</channel></rss>";
}

// Builds one item whose title ends in `display`, or in `version` when `display` is empty. The
// shortVersionString element is written only when `display` is given, so item("1.3") carries a
// version alone while item("1.3", "1.3 Spring") carries both.
QByteArray item(const QByteArray& version, const QByteArray& display = {})
{
    QByteArray text = "<item><title>Brambin " + (display.isEmpty() ? version : display) + "</title><sparkle:version>" +
                      version + "</sparkle:version>";
    if (!display.isEmpty())
        text += "<sparkle:shortVersionString>" + display + "</sparkle:shortVersionString>";
    return text + "<description>Fixes &amp; polish</description><link>https://brambin.app/release/" + version +
           "</link><enclosure url=\"https://brambin.app/Brambin-" + version + ".tar.gz\" length=\"10\"/></item>";
}

// An updater over a fixture server, with the state the windows read.
struct Feed
{
    FixtureServer server;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Defaults defaults;
    QNetworkAccessManager network;
    bool windowActive = false;
    // Members are built in declaration order, so the server, clock, scheduler, defaults and
    // network must all come before the updater that takes them. The updater runs as version 1.1
    // against the fixture's /appcast.xml.
    FeedUpdater updater{{defaults, clock, scheduler, network, QStringLiteral("1.1"), server.url("/appcast.xml")}};
    // The lambda reads `windowActive` on every call, so a test can flip that field between checks
    // to change how a scheduled find is shown.
    UpdateState state{updater, defaults, [this] { return windowActive; }};
    QSignalSpy found{&state, &UpdateState::releaseToShow};
    QSignalSpy upToDate{&state, &UpdateState::upToDateToShow};
    QSignalSpy failed{&state, &UpdateState::failureToShow};
    // Unlike the three spies above, this one listens on the updater itself, not on UpdateState.
    QSignalSpy ended{&updater, &Updater::checkFailed};

    // Serving again on the same path replaces the previous body, so one Feed can answer several
    // checks with different documents.
    void serve(const QByteArray& body) { server.serve("/appcast.xml", body, "application/rss+xml"); }
    // Runs one check to its end.
    bool check()
    {
        // Request count taken before the check starts.
        const int before = int(server.requests().size());
        state.install();
        // Waits up to five seconds for the updater to leave its checking state; a timeout returns
        // false and the calling test's QVERIFY fails.
        return QTest::qWaitFor([&] { return !updater.checking(); }, 5000) && server.requests().size() >= before;
    }
};

} // namespace

class TestUpdates : public QObject
{
    Q_OBJECT
private slots:
    // Versions order part by part, numbers as numbers.
    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // As text "1.10" sorts before "1.9", but compared as numbers part by part, 10 is greater
        // than 9.
        QTest::newRow("numbers, not text") << "1.10"
                                           << "1.9" << 1;
        // "2" is read as "2.0", since a missing part counts as 0.
        QTest::newRow("missing part is 0") << "2"
                                           << "2.0" << 0;
        QTest::newRow("older") << "1.1"
                               << "1.1.1" << -1;
        // A suffix after the numbers puts a version below the same numbers without one.
        QTest::newRow("release after beta") << "1.2"
                                            << "1.2-beta" << 1;
        QTest::newRow("equal") << "1.1"
                               << "1.1" << 0;
    }
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(Appcast::compareVersions(a, b), order);
        // Swapping the operands must negate the answer, so every row also checks the reverse
        // order.
        QCOMPARE(Appcast::compareVersions(b, a), -order);
    }

    // An item gives its title, versions (as elements or enclosure attributes), notes and both links.
    void readsItems()
    {
        // The second item puts its versions on the enclosure instead of in elements, and the third
        // has no version at all and so is dropped, which leaves two items.
        const QByteArray document = feed({item("1.3", "1.3 Spring"),
                                          "<item><title>Old</title><enclosure url=\"https://x/o.tgz\" "
                                          "sparkle:version=\"0.9\" sparkle:shortVersionString=\"0.9\"/></item>",
                                          "<item><title>No version</title></item>"});
        const auto read = Appcast::read(document);
        QVERIFY(std::holds_alternative<QList<AppcastItem>>(read));
        const auto items = std::get<QList<AppcastItem>>(read);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].title, QStringLiteral("Brambin 1.3 Spring"));
        QCOMPARE(items[0].version, QStringLiteral("1.3"));
        QCOMPARE(items[0].displayVersion, QStringLiteral("1.3 Spring"));
        // The feed's "&amp;" arrives decoded as a plain ampersand.
        QCOMPARE(items[0].notes, QStringLiteral("Fixes & polish"));
        QCOMPARE(items[0].page, QStringLiteral("https://brambin.app/release/1.3"));
        QCOMPARE(items[0].download, QStringLiteral("https://brambin.app/Brambin-1.3.tar.gz"));
        QCOMPARE(items[1].version, QStringLiteral("0.9"));
    }

    // Documents that are not a feed are errors, never an empty list.
    void malformedFeeds_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html><body>Not here</body></html>");
        // Only the first 120 bytes are kept, which cuts the document off before it ends.
        QTest::newRow("cut short") << feed({item("1.2")}).left(120);
        QTest::newRow("no channel") << QByteArray("<rss></rss>");
    }
    void malformedFeeds()
    {
        QFETCH(QByteArray, document);
        QVERIFY(std::holds_alternative<Appcast::Error>(Appcast::read(document)));
    }

    // The newest version above the running one sets `available` with its display version; equal and older
    // ones find nothing and clear it; a failure leaves it.
    void checksAgainstTheRunningVersion()
    {
        Feed f;
        QSignalSpy changed(&f.state, &UpdateState::availableChanged);
        // The newest item is neither first nor last, so the pick cannot depend on feed order.
        f.serve(feed({item("1.2", "1.2"), item("1.4", "1.4 Beach"), item("1.3")}));
        QVERIFY(f.check());
        // The display version is reported, not the bare "1.4".
        QCOMPARE(f.state.available(), std::optional<QString>("1.4 Beach"));
        QCOMPARE(f.found.count(), 1); // asked for: shown
        QCOMPARE(f.found.at(0).at(0).value<AppcastItem>().page, QStringLiteral("https://brambin.app/release/1.4"));

        // A body that does not parse counts as a failure and leaves the earlier find in place.
        f.serve("not a feed");
        QVERIFY(f.check());
        QCOMPARE(f.state.available(), std::optional<QString>("1.4 Beach"));
        QCOMPARE(f.failed.count(), 1);

        // The newest item equals the running 1.1, so nothing is newer and `available` is cleared.
        f.serve(feed({item("1.1"), item("1.0")}));
        QVERIFY(f.check());
        QCOMPARE(f.state.available(), std::nullopt);
        QCOMPARE(f.upToDate.count(), 1);
        // Two changes: set to "1.4 Beach", then cleared. The failure in between changed nothing.
        QCOMPARE(changed.count(), 2);
    }

    // An unreachable feed or an error status is a failure that changes nothing.
    void unreachableFeed()
    {
        Feed f;
        FixtureServer::Response gone;
        gone.status = 404;
        gone.body = "gone";
        // A 404 with a body must still be a failure, not a document to parse.
        f.server.serve("/appcast.xml", gone);
        QVERIFY(f.check());
        QCOMPARE(f.failed.count(), 1);
        QCOMPARE(f.state.available(), std::nullopt);

        // A second updater is aimed at a loopback port that the fixture server does not serve, and
        // is checked directly with checkNow() rather than through UpdateState.
        FeedUpdater closed({f.defaults, f.clock, f.scheduler, f.network, "1.1", "http://127.0.0.1:1/appcast.xml"});
        QSignalSpy failed(&closed, &Updater::checkFailed);
        closed.checkNow();
        QVERIFY(failed.wait(5000));
    }

    // "updateFeed" replaces the built-in feed, but only an https address or a loopback http one is read.
    void feedOverride_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("read");
        QTest::newRow("loopback http") << "/other.xml" << true;
        QTest::newRow("plain http elsewhere") << "http://example.com/appcast.xml" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("not an address") << "appcast" << false;
    }
    void feedOverride()
    {
        QFETCH(QString, stored);
        QFETCH(bool, read);
        Feed f;
        f.server.serve("/other.xml", feed({item("2.0")}), "application/rss+xml");
        // Entries that start with '/' become a loopback http address on the fixture server; other
        // entries are stored as written.
        f.defaults.setValue(UpdateState::kFeedKey, stored.startsWith('/') ? f.server.url(stored.toUtf8()) : stored);
        QVERIFY(f.check());
        QCOMPARE(f.state.available().has_value(), read);
        QCOMPARE(f.failed.count(), read ? 0 : 1);
        // A rejected override is reported as a failure without falling back to the built-in feed,
        // so a check makes at most one request.
        QVERIFY(f.server.requests().size() <= 1);
        QVERIFY(FeedUpdater::trusted(QUrl("https://example.com/a"), false));
        // The same loopback http address that the override test reads is refused when the second
        // argument is false.
        QVERIFY(!FeedUpdater::trusted(QUrl(f.server.url("/a")), false));
    }

    // Scheduled checks run daily from the last check, stored; turning them off stops them. A scheduled find
    // shows the dialog only while a window is active.
    void dailyChecks()
    {
        Feed f;
        f.serve(feed({item("1.2")}));
        // The last check was one hour ago, so the daily check falls due 23 hours after start:
        // nothing by 22h, a request at 23h.
        f.defaults.setValue(FeedUpdater::kLastCheckKey, f.clock.now().addSecs(-3600));
        f.updater.start();
        f.scheduler.advance(22h);
        QCOMPARE(f.server.requests().size(), 0);
        f.scheduler.advance(1h);
        QVERIFY(QTest::qWaitFor([&] { return f.state.available().has_value(); }, 5000));
        QCOMPARE(f.found.count(), 0); // no window active: only the card and the strip
        // The stored time moves to the fake clock's current time, which is where the next day is
        // counted from.
        QCOMPARE(f.defaults.value(FeedUpdater::kLastCheckKey).toDateTime(), f.clock.now());

        f.windowActive = true;
        // With a window active, the next daily check 24 hours later raises the release dialog.
        f.scheduler.advance(24h);
        QVERIFY(QTest::qWaitFor([&] { return f.found.count() == 1; }, 5000));

        // Never checked: the first check waits a minute after start.
        Feed fresh;
        fresh.serve(feed({item("1.2")}));
        fresh.updater.start();
        // With no stored last check, the first one waits 60s: nothing at 59s, a request one second
        // later.
        fresh.scheduler.advance(59s);
        QCOMPARE(fresh.server.requests().size(), 0);
        fresh.scheduler.advance(1s);
        QVERIFY(QTest::qWaitFor([&] { return fresh.state.available().has_value(); }, 5000));

        QVERIFY(f.updater.automaticallyChecks());
        f.updater.setAutomaticallyChecks(false);
        QCOMPARE(f.defaults.value(FeedUpdater::kChecksKey), QVariant(false));
        // Turning checks off clears the scheduled check as well as storing false.
        QCOMPARE(f.scheduler.pending(), 0);
        QVERIFY(!f.updater.automaticallyDownloads());
        f.updater.setAutomaticallyDownloads(true);
        QVERIFY(f.updater.automaticallyDownloads());
    }

    // BRAMBIN_UPDATE_SETTLE_MS sets the wait before a check due at start-up; anything but a whole number of
    // milliseconds keeps the minute.
    void settleFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("set");
        QTest::addColumn<int>("wait");
        QTest::newRow("two seconds") << QByteArray("2000") << 2000;
        QTest::newRow("at once") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-5") << 60000;
        QTest::newRow("words") << QByteArray("soon") << 60000;
    }
    void settleFromTheEnvironment()
    {
        QFETCH(QByteArray, set);
        QFETCH(int, wait);
        qputenv("BRAMBIN_UPDATE_SETTLE_MS", set);
        Feed f;
        // The variable is unset before start(), so whatever wait applies was read while Feed was
        // being built.
        qunsetenv("BRAMBIN_UPDATE_SETTLE_MS");
        f.serve(feed({item("1.2")}));
        f.updater.start();
        if (wait > 0) {
            // For 2000, advancing 1999ms must send no request, and the final millisecond must
            // start the check.
            f.scheduler.advance(std::chrono::milliseconds(wait - 1));
            QCOMPARE(f.server.requests().size(), 0);
            f.scheduler.advance(1ms);
        } else {
            // With no wait, the check is already due, so running due work without moving time must
            // start it.
            f.scheduler.runDue();
        }
        QVERIFY(QTest::qWaitFor([&] { return f.state.available().has_value(); }, 5000));
    }
};

// The tests need an event loop for networking and timers, but no widgets.
QTEST_GUILESS_MAIN(TestUpdates)
#include "TestUpdates.moc"
