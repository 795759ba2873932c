/*
 * Tests the content blocker's rule handling: NetworkFilter reads single filter lines,
 * ContentRuleList compiles whole lists and answers whether a request is blocked, RegistrableDomain
 * finds the site a host belongs to, and FileRuleListStore encodes lists to disk and decodes them
 * back. Each blocking case is answered three ways, by the index, by scanning every rule, and by a
 * list that went through encode and decode, and all three must agree. Two tests use the real
 * filter lists installed on the machine and skip when those files are missing. Further tests check
 * that compiling leaves the shared thread pool free and that damaged stored bytes are refused.
 */
#include "viewing/ContentRuleList.h"
#include "viewing/FileRuleListStore.h"
#include "viewing/NetworkFilter.h"
#include "viewing/RegistrableDomain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>

// Lets ResourceType be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(ResourceType)

namespace {

// Every line of the real lists, or under the sanitizers (where testing each rule costs some twenty times more)
// one line in RULE_LINES_ONE_IN: every kind of rule of both lists is still there, in the same proportions.
#ifndef RULE_LINES_ONE_IN
#define RULE_LINES_ONE_IN 1
#endif
// Defaults to 1, which keeps every line. A build can define it larger to keep one line in that
// many.
constexpr int kOneLineIn = RULE_LINES_ONE_IN;

QByteArray realLists()
{
    QByteArray text;
    for (const char* name : {"easylist.txt", "easyprivacy.txt"}) {
        QFile file(QStringLiteral(BRAMBIN_EASYLIST_DIR "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int n = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (n++ % kOneLineIn == 0)
                text += line + '\n';
        }
    }
    return text;
}

} // namespace

// Test slots for parsing, matching, registrable domains, the real lists and the stored form.
class TestContentRules : public QObject
{
    Q_OBJECT
private slots:
    // Only network rules this blocker can apply exactly are taken; everything else is refused, never read
    // more widely than written.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("host rule") << QByteArray("||ads.example.com^") << true << QByteArray("ads.example.com^");
        // The pattern is lower-cased and its trailing '*' dropped, since a trailing wildcard
        // matches anything anyway.
        QTest::newRow("upper case lowered") << QByteArray("/AdServer/*") << true << QByteArray("/adserver/");
        // An exception rule keeps its pattern without the "@@" and "||" markers or its options.
        QTest::newRow("exception") << QByteArray("@@||cdn.example.com^$script") << true
                                   << QByteArray("cdn.example.com^");
        QTest::newRow("comment") << QByteArray("! Title: EasyList") << false << QByteArray();
        QTest::newRow("header") << QByteArray("[Adblock Plus 2.0]") << false << QByteArray();
        QTest::newRow("element hiding") << QByteArray("example.com##.ad-banner") << false << QByteArray();
        QTest::newRow("hiding exception") << QByteArray("example.com#@#.ad") << false << QByteArray();
        QTest::newRow("scriptlet") << QByteArray("example.com##+js(set, x, 1)") << false << QByteArray();
        QTest::newRow("regular expression") << QByteArray("/banner\\d+/") << false << QByteArray();
        QTest::newRow("unknown option") << QByteArray("||ads.example.com^$popup") << false << QByteArray();
        // One unrecognized option refuses the whole rule rather than applying the options that are
        // known.
        QTest::newRow("one unknown among known") << QByteArray("||x.com^$script,important") << false << QByteArray();
        QTest::newRow("redirect") << QByteArray("||x.com/a.js$script,redirect=noop.js") << false << QByteArray();
        QTest::newRow("entity domain") << QByteArray("/ads/*$domain=google.*") << false << QByteArray();
        QTest::newRow("blocking pages only") << QByteArray("||x.com^$document") << false << QByteArray();
        // After the anchor there is nothing left to match, so the rule is refused.
        QTest::newRow("bare anchor") << QByteArray("||$script") << false << QByteArray();
        // Runs of '*' collapse to one and the trailing one is dropped: "/ad**banner*" becomes
        // "/ad*banner".
        QTest::newRow("stars collapsed") << QByteArray("/ad**banner*") << true << QByteArray("/ad*banner");
        QTest::newRow("non-ascii") << QByteArray("/реклама/") << false << QByteArray();
    }
    void parse()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, taken);
        QFETCH(QByteArray, pattern);
        const auto filter = NetworkFilter::parse(line);
        QCOMPARE(filter.has_value(), taken);
        if (filter)
            QCOMPARE(filter->pattern, pattern);
    }

    // The matching rules of the filter syntax: anchors, wildcards, separators, exceptions, party, types and
    // page domains, each answered the same by the index and by testing every rule.
    void blocks_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("page");
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<bool>("blocked");
        const QString page = QStringLiteral("https://news.site.org/story");
        const auto img = ResourceType::Image;
        const auto script = ResourceType::Script;
        QTest::newRow("host") << QByteArray("||ads.example.com^") << "https://ads.example.com/x.png" << page << img
                              << true;
        QTest::newRow("subdomain") << QByteArray("||example.com^") << "https://cdn.ads.example.com/x" << page << img
                                   << true;
        // "||" matches only at a label boundary, and "ample.com" starts inside the label
        // "example".
        QTest::newRow("not a label boundary")
            << QByteArray("||ample.com^") << "https://example.com/x" << page << img << false;
        // '^' needs a separator or the end, and the '.' after "example.com" here is neither.
        QTest::newRow("longer host") << QByteArray("||example.com^") << "https://example.com.evil.org/" << page << img
                                     << false;
        // The end of the address counts as a separator.
        QTest::newRow("separator is end")
            << QByteArray("||example.com^") << "https://example.com" << page << img << true;
        QTest::newRow("port is a separator")
            << QByteArray("||example.com^") << "https://example.com:8443/a" << page << img << true;
        // "||" anchors to the host, so the same text later in the path does not match.
        QTest::newRow("host in path only")
            << QByteArray("||example.com^") << "https://other.net/example.com/" << page << img << false;
        QTest::newRow("plain substring") << QByteArray("/banner/*") << "https://x.net/a/banner/b.gif" << page << img
                                         << true;
        QTest::newRow("wildcard") << QByteArray("/ads/*/track") << "https://x.net/ads/1/2/track?a" << page << img
                                  << true;
        // Wildcard parts must appear in the written order; here "/ads" comes before "/track".
        QTest::newRow("wildcard order") << QByteArray("/track*/ads") << "https://x.net/ads/track" << page << img
                                        << false;
        QTest::newRow("caret not letter")
            << QByteArray("/pixel^") << "https://x.net/pixels.gif" << page << img << false;
        QTest::newRow("caret query") << QByteArray("/pixel^") << "https://x.net/pixel?id=1" << page << img << true;
        QTest::newRow("start anchor") << QByteArray("|https://x.net/ad") << "https://x.net/ad.js" << page << script
                                      << true;
        // A single '|' anchors at the very start of the address, scheme included.
        QTest::newRow("start anchor elsewhere")
            << QByteArray("|x.net/ad") << "https://x.net/ad.js" << page << script << false;
        QTest::newRow("end anchor") << QByteArray("/ad.js|") << "https://x.net/ad.js" << page << script << true;
        QTest::newRow("end anchor not end")
            << QByteArray("/ad.js|") << "https://x.net/ad.js?v=2" << page << script << false;
        QTest::newRow("case") << QByteArray("/AdFrame.") << "https://x.net/ADFRAME.html" << page << img << true;
        QTest::newRow("exception wins") << QByteArray("||ads.example.com^\n@@||ads.example.com/ok/")
                                        << "https://ads.example.com/ok/a.png" << page << img << false;
        QTest::newRow("exception elsewhere") << QByteArray("||ads.example.com^\n@@||ads.example.com/ok/")
                                             << "https://ads.example.com/no/a.png" << page << img << true;
        // A $document exception for the page's own domain lifts blocking for everything on that
        // page.
        QTest::newRow("page exception") << QByteArray("||ads.example.com^\n@@||site.org^$document")
                                        << "https://ads.example.com/a.png" << page << img << false;
        QTest::newRow("third-party from elsewhere")
            << QByteArray("/track.js$third-party") << "https://cdn.tracker.net/track.js" << page << script << true;
        QTest::newRow("third-party same site")
            << QByteArray("/track.js$third-party") << "https://static.site.org/track.js" << page << script << false;
        // co.uk is a public suffix, so a.co.uk and b.co.uk are different sites and the request is
        // third-party.
        QTest::newRow("registrable domain, public suffix") << QByteArray("/t.js$third-party") << "https://b.co.uk/t.js"
                                                           << "https://a.co.uk/" << script << true;
        QTest::newRow("first-party only")
            << QByteArray("/t.js$~third-party") << "https://cdn.tracker.net/t.js" << page << script << false;
        QTest::newRow("type matches") << QByteArray("/ads/*$script") << "https://x.net/ads/a.js" << page << script
                                      << true;
        QTest::newRow("type differs") << QByteArray("/ads/*$script") << "https://x.net/ads/a.png" << page << img
                                      << false;
        QTest::newRow("type negated") << QByteArray("/ads/*$~image") << "https://x.net/ads/a.png" << page << img
                                      << false;
        // A request of type Document is never blocked, even when a rule matches its address.
        QTest::newRow("never the page") << QByteArray("||site.org^") << "https://news.site.org/story" << page
                                        << ResourceType::Document << false;
        QTest::newRow("domain included") << QByteArray("/promo/*$domain=site.org") << "https://x.net/promo/a" << page
                                         << img << true;
        QTest::newRow("domain elsewhere")
            << QByteArray("/promo/*$domain=other.org") << "https://x.net/promo/a" << page << img << false;
        QTest::newRow("domain excluded") << QByteArray("/promo/*$domain=~site.org") << "https://x.net/promo/a" << page
                                         << img << false;
        // The more specific excluded subdomain wins over the included parent domain.
        QTest::newRow("more specific exclusion")
            << QByteArray("/promo/*$domain=site.org|~news.site.org") << "https://x.net/promo/a" << page << img << false;
        // A rule with no pattern text is decided by its options alone.
        QTest::newRow("no word") << QByteArray("*$image,domain=site.org") << "https://x.net/a" << page << img << true;
        QTest::newRow("word must stand alone")
            << QByteArray("-ad-") << "https://x.net/pre-ad-post" << page << img << true;
        // "ad-" sits inside the longer word "bad-thing" and must still be found.
        QTest::newRow("word inside a word") << QByteArray("ad-") << "https://x.net/bad-thing" << page << img << true;
    }
    void blocks()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QString, url);
        QFETCH(QString, page);
        QFETCH(ResourceType, type);
        QFETCH(bool, blocked);
        // The indexed answer and the full scan must agree on every row.
        const ContentRuleList list = ContentRuleList::compile(rules);
        const RuleRequest request = RuleRequest::make(QUrl(url), QUrl(page), type);
        QCOMPARE(list.blocks(request), blocked);
        QCOMPARE(list.blocksByScan(request), blocked);
        // The stored form answers alike.
        const RuleListHandle stored = FileRuleListStore::decode(FileRuleListStore::encode(list));
        QVERIFY(stored);
        QCOMPARE(stored->blocks(request), blocked);
    }

    // The registrable domain follows the public suffix list.
    void registrableDomain_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("domain");
        QTest::newRow("plain") << QByteArray("a.b.example.com") << QByteArray("example.com");
        QTest::newRow("two-label suffix") << QByteArray("news.bbc.co.uk") << QByteArray("bbc.co.uk");
        // github.io is on the suffix list, so each name under it is its own registrable domain.
        QTest::newRow("private suffix") << QByteArray("me.github.io") << QByteArray("me.github.io");
        // A bare suffix has no label in front of it and is returned as given.
        QTest::newRow("suffix itself") << QByteArray("co.uk") << QByteArray("co.uk");
        // An IP address has no suffix and is returned unchanged.
        QTest::newRow("address") << QByteArray("127.0.0.1") << QByteArray("127.0.0.1");
        QTest::newRow("upper case") << QByteArray("WWW.Example.COM") << QByteArray("example.com");
    }
    void registrableDomain()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, domain);
        QCOMPARE(RegistrableDomain::of(host), domain);
    }

    // On the real lists, the index finds exactly what testing every rule finds, for addresses made from the
    // lists' own host names and paths (hits) and ordinary ones (misses).
    void realListIndexAgreesWithScan()
    {
        const QByteArray text = realLists();
        if (text.isEmpty())
            QSKIP("the EasyList files are not installed (scripts/setup installs them)");
        int skipped = 0;
        const ContentRuleList list = ContentRuleList::compile(text, &skipped);
        // With every line kept this needs more than 80,000 rules, and the bar drops in proportion
        // when lines are skipped.
        QVERIFY2(list.size() > 80'000 / kOneLineIn, qPrintable(QString::number(list.size())));

        QList<QByteArray> hosts;
        QList<QByteArray> paths;
        for (const QByteArray& line : text.split('\n')) {
            // Hosts are the text between "||" and the first '^', so "||ads.example.com^$x" gives
            // "ads.example.com". Paths are lines that start with '/' and have no options, hiding
            // markers or wildcards.
            if (line.startsWith("||") && line.contains('^'))
                hosts << line.mid(2, line.indexOf('^') - 2);
            else if (line.startsWith('/') && !line.contains('$') && !line.contains('#') && !line.contains('*'))
                paths << line;
        }
        // A fixed seed makes every run test the same addresses.
        QRandomGenerator random(37);
        int blockedCount = 0;
        for (int i = 0; i < 1200; ++i) {
            // Every third address uses an ordinary host, and odd ones use a listed path, so hits
            // and misses are both tested.
            const QByteArray host = i % 3 == 0 ? QByteArray("news.example.org") : hosts[random.bounded(hosts.size())];
            const QByteArray path = i % 2 ? paths[random.bounded(paths.size())] : QByteArray("/index.html");
            const QUrl url(QString::fromLatin1("https://" + host + path));
            // bounded(n) gives 0 to n-1, so adding 1 draws types from 1 up to Other and never
            // picks 0.
            const ResourceType type = ResourceType(random.bounded(int(ResourceType::Other)) + 1);
            const RuleRequest request = RuleRequest::make(url, QUrl(QStringLiteral("https://news.example.org/")), type);
            const bool indexed = list.blocks(request);
            QVERIFY2(indexed == list.blocksByScan(request), url.toEncoded().constData());
            blockedCount += indexed;
        }
        // At least 201 of the 1200 must be blocked, so the agreement above covers real hits and
        // not only misses.
        QVERIFY(blockedCount > 200);
    }

    // The compile of the real lists, seconds of work at a launch that finds none stored, leaves the shared worker
    // threads to the launch's own work (a first sync's encoding, the search's scans): here there is one, as good
    // as none for the others once a two-core machine's two are taken, and work given to it runs before the list
    // is stored.
    void compileLeavesSharedThreadsFree()
    {
        const QByteArray text = realLists();
        if (text.isEmpty())
            QSKIP("the EasyList files are not installed (scripts/setup installs them)");
        QTemporaryDir folder;
        FileRuleListStore store(folder.path());
        QThreadPool& shared = *QThreadPool::globalInstance();
        const int threads = shared.maxThreadCount();
        // Puts the pool's thread count back on every exit, including a failed check.
        const auto restore = qScopeGuard([&shared, threads] { shared.setMaxThreadCount(threads); });
        // One shared thread: if the compile held it, the probe task below could not run until the
        // compile ended.
        shared.setMaxThreadCount(1);
        bool compiled = false;
        store.compile(QStringLiteral("lists"), text,
                      [&compiled](const RuleListHandle& list) { compiled = bool(list); });
        // -1 means the probe has not run yet. It is atomic because the pool thread writes it while
        // the test thread reads it.
        std::atomic<int> storedBefore = -1;
        // Records whether the stored file already existed at the moment the pool ran this task.
        shared.start([&storedBefore, path = folder.filePath(QStringLiteral("lists"))] {
            storedBefore = QFile::exists(path) ? 1 : 0;
        });
        // Compiling the full lists can take a long time, so both conditions get up to 120 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(storedBefore >= 0 && compiled, 120'000);
        // 0 means the probe ran before the list was stored, which shows the compile left the
        // shared thread free.
        QCOMPARE(storedBefore.load(), 0);
    }

    // A stored list that is cut short or altered is refused, never half read.
    void damagedStoredList()
    {
        const QByteArray bytes = FileRuleListStore::encode(ContentRuleList::compile("||a.com^\n/ads/$script\n"));
        QVERIFY(FileRuleListStore::decode(bytes));
        // Even one byte short must be refused.
        QVERIFY(!FileRuleListStore::decode(bytes.left(bytes.size() - 1)));
        QVERIFY(!FileRuleListStore::decode(bytes.left(20)));
        QByteArray altered = bytes;
        // Flipping one bit inside the bytes must be refused.
        altered[40] = char(altered[40] ^ 0x10);
        QVERIFY(!FileRuleListStore::decode(altered));
        // The header tag followed by 60 bytes all set to 0xff must be refused when read directly,
        // not only through the store.
        QVERIFY(!ContentRuleList::fromBytes(QByteArray("BRBRULE2") + QByteArray(60, '\xff')));
    }
};

// The tests need an event loop for queued work, but no widgets.
QTEST_GUILESS_MAIN(TestContentRules)
#include "TestContentRules.moc"
