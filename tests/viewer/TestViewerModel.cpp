#include "EngineTest.h"
#include "FakeRuleListStore.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/FakeWorkspace.h"
#include "support/FixtureServer.h"
#include "support/RecordingNotice.h"
#include "support/TestDirs.h"
#include "support/WaitScale.h"
#include "viewer/ViewerEngine.h"
#include "viewer/ViewerModel.h"
#include "viewing/Blocker.h"
#include "viewing/FileRuleListStore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Stretched on a busy machine as every limit of the suite is.
const int kEngineWait = waitLimit(20'000);

// The desktop's handlers for the schemes a page may hand over: records what it was given.
class DesktopHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

QByteArray page(const QByteArray& body)
{
    return "<!doctype html><html><head><meta charset=utf-8></head><body>" + body + "</body></html>";
}

} // namespace

class TestViewerModel : public QObject
{
    Q_OBJECT
    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
    FakeWorkspace m_workspace;
    TestDir m_dir;
    FileRuleListStore m_store{m_dir.file(QStringLiteral("contentrules"))};
    Blocker m_blocker{&m_store, QStringLiteral("test"), Blocker::bundledList};

    RecordingNotice m_notice;

    ViewerEngine::Services services() { return {m_blocker, m_workspace, m_clock, m_scheduler, &m_notice}; }

    // Runs in the application's world, which works whether or not the page's own scripts may run.
    static QVariant evaluate(ViewerModel& model, const QString& script)
    {
        QVariant result;
        bool done = false;
        model.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, kEngineWait))
            return QStringLiteral("<no answer>");
        return result;
    }

    static bool showsReaderPage(ViewerModel& model)
    {
        return QTest::qWaitFor(
            [&] {
                return !model.loading() && model.reader() &&
                       evaluate(model, QStringLiteral("!!document.querySelector('h1.t')")).toBool();
            },
            kEngineWait);
    }

    void needEngine()
    {
        if (!engineProblem().isEmpty())
            QSKIP(qPrintable(engineProblem()));
    }

    static bool runScript(ViewerModel& model, const QString& script)
    {
        bool done = false;
        model.page()->runJavaScript(script, [&done](const QVariant&) { done = true; });
        return QTest::qWaitFor([&] { return done; }, kEngineWait);
    }

    static bool loaded(ViewerModel& model)
    {
        return QTest::qWaitFor([&] { return model.webView() && !model.loading(); }, kEngineWait);
    }

private slots:
    // The cache keeps the last four models: asking for a fifth link stops the least recently used one, and
    // asking for it again makes a new model; asking for a cached link keeps the order, touch() moves it.
    void cacheOfFour()
    {
        ViewerEngine engine(services());
        QList<QUuid> ids;
        QList<std::shared_ptr<ViewerModel>> models;
        for (int i = 0; i < 5; ++i) {
            ids << QUuid::createUuid();
            models << engine.model(ids.last());
        }
        QCOMPARE(engine.cached(), ids.mid(1));
        QCOMPARE(engine.model(ids[2]), models[2]);
        QCOMPARE(engine.cached(), ids.mid(1));
        engine.touch(ids[1]);
        QCOMPARE(engine.cached(), (QList<QUuid>{ids[2], ids[3], ids[4], ids[1]}));
        engine.touch(QUuid::createUuid());
        QCOMPARE(engine.cached().size(), 4);
        QVERIFY(engine.model(ids[0]) != models[0]);
        // The model pushed out was stopped: starting it builds nothing.
        models[0]->start(QUrl(QStringLiteral("https://a.example/")));
        QVERIFY(!models[0]->webView());
    }

    // A model pushed out of the cache while start() waits for the rule list never builds a web view; with
    // no rule list at all the shield never claims blocking.
    void stoppedWhileWaitingAndNoList()
    {
        needEngine();
        FakeRuleListStore store;
        store.holdCompiles = true;
        Blocker blocker(&store, QStringLiteral("1.1"), [] { return std::optional<QByteArray>("||x.example^\n"); });
        ViewerEngine engine({blocker, m_workspace, m_clock, m_scheduler});
        FixtureServer server;
        server.serve("/a", page("a"));
        auto first = engine.model(QUuid::createUuid());
        first->start(QUrl(server.url("/a")));
        QTRY_COMPARE(store.compiles, 1);
        for (int i = 0; i < 4; ++i)
            engine.model(QUuid::createUuid());
        store.release();
        auto second = engine.model(QUuid::createUuid());
        second->start(QUrl(server.url("/a")));
        QVERIFY(loaded(*second));
        QVERIFY(second->blocking());
        QVERIFY(!first->webView());

        Blocker none(nullptr, QStringLiteral("1.1"), {});
        ViewerEngine bare({none, m_workspace, m_clock, m_scheduler});
        auto model = bare.model(QUuid::createUuid());
        model->start(QUrl(server.url("/a")));
        QVERIFY(loaded(*model));
        QVERIFY(!model->blocking());
        model->toggleBlocking();
        QVERIFY(!model->blocking());
    }

    // A page naming a real EasyList tracker host loads its own image, but the tracker request never arrives;
    // with blocking switched off it does.
    void blocksRealTrackerHost()
    {
        needEngine();
        FixtureServer server;
        const QByteArray tracker = server.url("/p?c1=2&c2=1", QStringLiteral("sb.scorecardresearch.com")).toUtf8();
        server.serve("/story.html", page("<img src='/own.png'><img src='" + tracker + "'>"));
        server.serve("/own.png", QByteArray("png"), "image/png");
        ViewerEngine engine(services());
        auto model = engine.model(QUuid::createUuid());
        model->start(QUrl(server.url("/story.html", QStringLiteral("news.example.org"))));
        QVERIFY(loaded(*model));
        QVERIFY(model->failure().isEmpty());
        QVERIFY(model->blocking());
        auto requested = [&server](const QByteArray& path) {
            return std::any_of(server.requests().begin(), server.requests().end(),
                               [&](const FixtureServer::Request& r) { return r.path == path; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(requested("/own.png"), kEngineWait);
        QVERIFY(!requested("/p?c1=2&c2=1"));

        model->toggleBlocking();
        QVERIFY(!model->blocking());
        QTRY_VERIFY_WITH_TIMEOUT(requested("/p?c1=2&c2=1"), kEngineWait);
    }

    // Only a clicked mail or telephone link reaches the desktop, through its handler for the scheme (not the
    // workspace, which opens web addresses only); file, remote-login, torrent, data and unknown schemes never
    // do, a script cannot send one there, a javascript: link never runs, and the page stays where it is.
    void linksToTheDesktop()
    {
        needEngine();
        FixtureServer server;
        QByteArray links;
        const QList<const char*> hrefs{"file:///etc/passwd",
                                       "ssh://host.example",
                                       "zoommtg://join?x=1",
                                       "magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a",
                                       "data:text/html,<p>data</p>",
                                       "javascript:document.documentElement.dataset.ran='link'",
                                       " JavaScript:document.documentElement.dataset.ran='spaced'",
                                       "tel:+4930123",
                                       "mailto:me@example.org"};
        for (const char* href : hrefs)
            links += "<p><a style='font-size:30px' href=\"" + QByteArray(href) + "\">link</a></p>";
        server.serve("/links.html", page(links));
        DesktopHandler desktop;
        for (const char* scheme : {"mailto", "tel", "magnet", "file", "ssh", "data", "zoommtg"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &desktop, "open");
        ViewerEngine engine(services());
        auto model = engine.model(QUuid::createUuid());
        const QString address = server.url("/links.html");
        model->start(QUrl(address));
        QVERIFY(loaded(*model));
        QWebEngineView* view = model->webView();
        view->resize(800, 900);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        m_workspace.opened.clear();

        QVERIFY(runScript(*model, QStringLiteral("location.href = 'mailto:script@example.org'")));
        for (int i = 0; i < hrefs.size(); ++i) {
            QVariant centre;
            model->page()->runJavaScript(
                QStringLiteral("(function(){var r = document.links[%1].getBoundingClientRect();"
                               "return [r.left + 10, r.top + r.height / 2];})()")
                    .arg(i),
                [&centre](const QVariant& value) { centre = value; });
            QVERIFY(QTest::qWaitFor([&] { return centre.isValid(); }, kEngineWait));
            const QVariantList xy = centre.toList();
            QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(xy[0].toInt(), xy[1].toInt()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 2, kEngineWait);
        QCOMPARE(desktop.opened[0], QUrl(QStringLiteral("tel:+4930123")));
        QCOMPARE(desktop.opened[1], QUrl(QStringLiteral("mailto:me@example.org")));
        QVERIFY(runScript(*model, QStringLiteral("1")));
        QCOMPARE(desktop.opened.size(), 2);
        QVERIFY(m_workspace.opened.isEmpty());
        QCOMPARE(evaluate(*model, QStringLiteral("document.documentElement.dataset.ran || ''")).toString(), QString());
        QCOMPARE(model->currentURL(), address);
        QVERIFY(model->failure().isEmpty());
        for (const char* scheme : {"mailto", "tel", "magnet", "file", "ssh", "data", "zoommtg"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    // A javascript: link never runs whatever element links to it or whatever root holds it: an SVG link
    // (xlink:href), a link inside a closed shadow root made by a script or written in the page's HTML, whose
    // click reaches the window with only the root's host in its path; nor does a script's own navigation to one.
    void scriptLinksFromAnyElement()
    {
        needEngine();
        FixtureServer server;
        const auto declared = [](const char* id, const char* attribute) {
            return "<div id=" + QByteArray(id) + " style='width:300px;height:60px'><template " + attribute +
                   "=closed><a style='display:block;height:60px' href=\"javascript:document.documentElement.dataset"
                   ".ran='" +
                   id + "'\">declared</a></template></div>";
        };
        server.serve("/script-links.html",
                     page("<svg id=svg width=300 height=60><a xlink:href=\"javascript:document.documentElement"
                          ".dataset.ran='svg'\"><rect width=300 height=60 fill=blue /></a></svg>"
                          "<div id=host style='width:300px;height:60px'></div>" +
                          declared("declared", "shadowroot") + declared("declaredmode", "shadowrootmode") +
                          "<script>document.addEventListener('click', function () {"
                          " var d = document.documentElement.dataset; d.clicks = (+d.clicks || 0) + 1; });"
                          "var root = document.getElementById('host').attachShadow({mode: 'closed'});"
                          "root.innerHTML = \"<a style='display:block;height:60px' href=\\\"javascript:"
                          "document.documentElement.dataset.ran='shadow'\\\">shadow</a>\";"
                          "document.getElementById('host').addEventListener('click', function () {"
                          " try { location.href = \"javascript:document.documentElement.dataset.ran='script'\"; }"
                          " catch (e) {} });</script>"));
        ViewerEngine engine(services());
        auto model = engine.model(QUuid::createUuid());
        const QString address = server.url("/script-links.html");
        model->start(QUrl(address));
        QVERIFY(loaded(*model));
        QWebEngineView* view = model->webView();
        view->resize(800, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        for (const char* id : {"svg", "host", "declared", "declaredmode"}) {
            QVariant centre;
            model->page()->runJavaScript(
                QStringLiteral("(function(){var r = document.getElementById('%1').getBoundingClientRect();"
                               "return [r.left + 20, r.top + r.height / 2];})()")
                    .arg(QLatin1String(id)),
                [&centre](const QVariant& value) { centre = value; });
            QVERIFY2(QTest::qWaitFor([&] { return centre.isValid(); }, kEngineWait), id);
            const QVariantList xy = centre.toList();
            QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(xy[0].toInt(), xy[1].toInt()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(*model, QStringLiteral("document.documentElement.dataset.clicks || ''")).toString(),
            QStringLiteral("4"), kEngineWait);
        QVERIFY(runScript(*model, QStringLiteral("1")));
        QCOMPARE(evaluate(*model, QStringLiteral("document.documentElement.dataset.ran || ''")).toString(), QString());
        QCOMPARE(model->currentURL(), address);
    }

    // What refuses javascript: addresses leaves the page's own scripts as they were: markup, script text and
    // strings run as code reach the page, in its frames too, and a navigation by script still goes; a page that
    // requires Trusted Types itself keeps its own rules, which refuse plain markup.
    void pageScriptsUntouchedByTheGuard()
    {
        needEngine();
        FixtureServer server;
        FixtureServer::Response strict;
        strict.headers = {{"Content-Type", "text/html"},
                          {"Content-Security-Policy", "require-trusted-types-for 'script'"}};
        strict.body = page("<script>try { document.body.innerHTML = '<b>plain</b>'; } catch (e) {"
                           " document.documentElement.dataset.refused = 'markup'; }</script>");
        server.serve("/next.html", strict);
        server.serve("/scripts.html",
                     page("<div id=out></div><iframe id=frame></iframe><iframe></iframe><script>"
                          "var done = [];"
                          "document.getElementById('out').innerHTML = '<b id=markup>markup</b>';"
                          "if (document.getElementById('markup')) done.push('markup');"
                          "eval(\"done.push('eval')\");"
                          "new Function(\"done.push('function')\")();"
                          "var s = document.createElement('script'); s.text = \"done.push('text')\";"
                          "document.body.appendChild(s);"
                          "var inner = document.getElementById('frame').contentDocument;"
                          "inner.body.innerHTML = '<i>framed</i>'; inner.write('<p>written</p>'); inner.close();"
                          "if (inner.querySelector('i') || inner.querySelector('p')) done.push('frame');"
                          "frames[1].document.body.innerHTML = '<i>framed</i>';"
                          "var made = document.body.appendChild(document.createElement('iframe'));"
                          "made.contentWindow.document.body.innerHTML = '<i>framed</i>';"
                          "if (frames[1].document.querySelector('i') && made.contentDocument.querySelector('i'))"
                          " done.push('frames');"
                          "document.documentElement.dataset.done = done.join(' ');"
                          "setTimeout(\"document.documentElement.dataset.later = 'string'\", 0);"
                          "</script>"));
        ViewerEngine engine(services());
        auto model = engine.model(QUuid::createUuid());
        model->start(QUrl(server.url("/scripts.html")));
        QVERIFY(loaded(*model));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(*model, QStringLiteral("document.documentElement.dataset.later || ''")).toString(),
            QStringLiteral("string"), kEngineWait);
        QCOMPARE(evaluate(*model, QStringLiteral("document.documentElement.dataset.done")).toString(),
                 QStringLiteral("markup eval function text frame frames"));
        QVERIFY(runScript(*model, QStringLiteral("location.href = '/next.html'")));
        QTRY_COMPARE_WITH_TIMEOUT(model->currentURL(), server.url("/next.html"), kEngineWait);
        QVERIFY(loaded(*model));
        QCOMPARE(evaluate(*model, QStringLiteral("document.documentElement.dataset.refused || ''")).toString(),
                 QStringLiteral("markup"));
    }

    // A link with a blank target opens in the same view, and a response the engine cannot show goes to the
    // desktop without a failure text.
    void newWindowsAndDownloads()
    {
        needEngine();
        FixtureServer server;
        server.serve("/start.html", page("<a style='font-size:30px' target=_blank href='/next.html'>next</a>"));
        server.serve("/next.html", page("next"));
        FixtureServer::Response file;
        file.headers = {{"Content-Type", "application/octet-stream"},
                        {"Content-Disposition", "attachment; filename=data.bin"}};
        file.body = QByteArray(64, 'x');
        server.serve("/data.bin", file);
        ViewerEngine engine(services());
        auto model = engine.model(QUuid::createUuid());
        model->start(QUrl(server.url("/start.html")));
        QVERIFY(loaded(*model));
        QWebEngineView* view = model->webView();
        view->resize(800, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QVariant centre;
        model->page()->runJavaScript(QStringLiteral("(function(){var r = document.links[0].getBoundingClientRect();"
                                                    "return [r.left + 10, r.top + r.height / 2];})()"),
                                     [&centre](const QVariant& value) { centre = value; });
        QVERIFY(QTest::qWaitFor([&] { return centre.isValid(); }, kEngineWait));
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {},
                          QPoint(centre.toList()[0].toInt(), centre.toList()[1].toInt()));
        QTRY_COMPARE_WITH_TIMEOUT(model->currentURL(), server.url("/next.html"), kEngineWait);
        QCOMPARE(model->webView(), view);

        m_workspace.opened.clear();
        QVERIFY(runScript(*model, QStringLiteral("location.href = '/data.bin'")));
        QTRY_COMPARE_WITH_TIMEOUT(m_workspace.opened.size(), 1, kEngineWait);
        QCOMPARE(m_workspace.opened[0].url, QUrl(server.url("/data.bin")));
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading(), kEngineWait);
        QVERIFY(model->failure().isEmpty());
    }

    // A crashed renderer reloads the page; a second crash within ten seconds shows the failure instead.
    void crashedRenderer()
    {
        needEngine();
        FixtureServer server;
        server.serve("/a.html", page("a"));
        ViewerEngine engine(services());
        auto model = engine.model(QUuid::createUuid());
        model->start(QUrl(server.url("/a.html")));
        QVERIFY(loaded(*model));
        const auto served = [&server] { return server.requests().size(); };
        const qsizetype before = served();
        // The engine drops a kill sent before the reloaded page is live again: the second one waits for the
        // reload to have finished, not merely to have been asked of the server.
        QSignalSpy finished(model->page(), &QWebEnginePage::loadFinished);
        model->page()->load(QUrl(QStringLiteral("chrome://kill")));
        QTRY_VERIFY_WITH_TIMEOUT(served() > before, kEngineWait);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(finished.cbegin(), finished.cend(),
                                             [](const QList<QVariant>& ok) { return ok.at(0).toBool(); }),
                                 kEngineWait);
        QVERIFY(loaded(*model));
        QVERIFY(model->failure().isEmpty());

        m_clock.advance(9s);
        model->page()->load(QUrl(QStringLiteral("chrome://kill")));
        QTRY_COMPARE_WITH_TIMEOUT(model->failure(), QStringLiteral("This page stopped working."), kEngineWait);
        QVERIFY(!model->loading());
    }

    // A long page scrolled to its end marks the link read once, and only after eight seconds.
    void readToTheEnd()
    {
        needEngine();
        FixtureServer server;
        server.serve("/long.html", page("<div style='height:6000px'>long</div>"));
        ViewerEngine engine(services());
        auto model = engine.model(QUuid::createUuid());
        int reads = 0;
        model->onRead = [&reads] { ++reads; };
        model->webView();
        model->start(QUrl(server.url("/long.html")));
        QVERIFY(loaded(*model));
        model->webView()->resize(800, 600);
        model->webView()->show();
        const QString toEnd = QStringLiteral("window.scrollTo(0, 0); window.scrollTo(0, document.body.scrollHeight)");
        QTRY_COMPARE_WITH_TIMEOUT(model->readFraction(), 0.0, kEngineWait);
        QVERIFY(runScript(*model, toEnd));
        QTRY_COMPARE_WITH_TIMEOUT(model->readFraction(), 1.0, kEngineWait);
        QCOMPARE(reads, 0);

        m_clock.advance(8s);
        QVERIFY(runScript(*model, QStringLiteral("window.scrollTo(0, 0)")));
        QTRY_VERIFY_WITH_TIMEOUT(model->readFraction() < 0.5, kEngineWait);
        QVERIFY(runScript(*model, toEnd));
        QTRY_COMPARE_WITH_TIMEOUT(reads, 1, kEngineWait);
        QVERIFY(runScript(*model, QStringLiteral("window.scrollTo(0, 0)")));
        QTRY_VERIFY_WITH_TIMEOUT(model->readFraction() < 0.5, kEngineWait);
        QVERIFY(runScript(*model, toEnd));
        QTRY_COMPARE_WITH_TIMEOUT(model->readFraction(), 1.0, kEngineWait);
        QCOMPARE(reads, 1);
    }

    // Reader mode shows the article in the reader page with the page's scripts off, so markup in the article
    // runs nothing; reading progress still reports there; a link followed from it loads with scripts on and
    // leaves reader mode.
    void readerPage()
    {
        needEngine();
        FixtureServer server;
        QByteArray body = "<article><h1>Ignored heading</h1>"
                          "<p>Story <img src=x onerror=\"document.documentElement.dataset.ran='image'\"> with a "
                          "<a href=\"javascript:document.documentElement.dataset.ran='link'\">script link</a> and a "
                          "<a href='/next.html'>next page</a>.</p>";
        for (int i = 0; i < 30; ++i)
            body += "<p>A long paragraph of the story, with enough words in it to count as an article body for "
                    "the extraction, sentence after sentence, until the reader has plenty to read.</p>";
        body += "<div style='height:4000px'></div></article>";
        server.serve("/story.html", "<!doctype html><html><head><meta charset=utf-8><title>Fish &amp; Chips"
                                    "</title></head><body>" +
                                        body + "</body></html>");
        server.serve("/next.html", page("<script>document.title = 'scripts on'</script>next"));
        ViewerEngine engine(services());
        m_notice.shown.clear();
        auto model = engine.model(QUuid::createUuid());
        model->start(QUrl(server.url("/story.html")));
        QVERIFY(loaded(*model));
        model->webView()->resize(800, 600);
        model->webView()->show();

        model->setReader(true);
        QVERIFY(model->reader());
        QVERIFY(showsReaderPage(*model));
        QCOMPARE(evaluate(*model, QStringLiteral("document.querySelector('h1.t').textContent")).toString(),
                 QStringLiteral("Fish & Chips"));
        QCOMPARE(evaluate(*model, QStringLiteral("document.querySelector('.src').textContent")).toString(),
                 QStringLiteral("127.0.0.1"));
        QCOMPARE(model->currentURL(), server.url("/story.html"));
        QVERIFY(evaluate(*model, QStringLiteral("document.querySelector('.meta').textContent"))
                    .toString()
                    .endsWith(QStringLiteral(" min read")));
        // The extraction may already have turned the script link into text; one left in would do nothing.
        QVERIFY(evaluate(*model, QStringLiteral("Array.from(document.links).filter(a => a.protocol == 'javascript:')"
                                                ".forEach(a => a.click()); 1"))
                    .isValid());
        QTest::qWait(300);
        QVERIFY(model->reader());
        QCOMPARE(evaluate(*model, QStringLiteral("document.documentElement.dataset.ran || 'nothing'")).toString(),
                 QStringLiteral("nothing"));

        QVERIFY(evaluate(*model, QStringLiteral("window.scrollTo(0, document.body.scrollHeight); 1")).isValid());
        QTRY_COMPARE_WITH_TIMEOUT(model->readFraction(), 1.0, kEngineWait);

        QVERIFY(evaluate(*model, QStringLiteral("Array.from(document.links).find(a => a.pathname == '/next.html')"
                                                ".click(); 1"))
                    .isValid());
        QTRY_COMPARE_WITH_TIMEOUT(model->currentURL(), server.url("/next.html"), kEngineWait);
        QVERIFY(!model->reader());
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(*model, QStringLiteral("document.title")).toString(),
                                  QStringLiteral("scripts on"), kEngineWait);
        QVERIFY(m_notice.shown.isEmpty());
    }

    // A page without an article says so and stays as it is; switching off before the extraction answers
    // drops the late result and loads the page again; an article past the engine's HTML limit still shows.
    void readerEdges()
    {
        needEngine();
        FixtureServer server;
        server.serve("/empty.html", page("<div></div>"));
        QByteArray huge = "<article>";
        while (huge.size() < 3 * 1024 * 1024)
            huge += "<p>A paragraph of a very long article that goes on &amp; on, page after page of it.</p>\n";
        huge += "<p id=last>The end.</p></article>";
        server.serve("/huge.html", page(huge));
        ViewerEngine engine(services());
        m_notice.shown.clear();

        auto model = engine.model(QUuid::createUuid());
        model->start(QUrl(server.url("/empty.html")));
        QVERIFY(loaded(*model));
        model->setReader(true);
        QTRY_VERIFY_WITH_TIMEOUT(!model->reader(), kEngineWait);
        QCOMPARE(m_notice.shown.size(), 1);
        QCOMPARE(m_notice.shown[0].icon, QStringLiteral("book-open-duotone"));
        QCOMPARE(m_notice.shown[0].text, QStringLiteral("Reader isn't available for this page"));
        QVERIFY(!m_notice.shown[0].undo);

        auto big = engine.model(QUuid::createUuid());
        big->start(QUrl(server.url("/huge.html")));
        QVERIFY(loaded(*big));
        const qsizetype served = server.requests().size();
        big->setReader(true);
        big->setReader(false);
        QVERIFY(!big->reader());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), served + 1, kEngineWait);
        QVERIFY(loaded(*big));
        QTest::qWait(500);
        QVERIFY(!big->reader());
        QVERIFY(!evaluate(*big, QStringLiteral("!!document.querySelector('h1.t')")).toBool());

        big->setReader(true);
        QVERIFY(showsReaderPage(*big));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(*big, QStringLiteral("!!document.getElementById('last')")).toBool(), true,
                                  kEngineWait);
        QVERIFY(evaluate(*big, QStringLiteral("document.body.textContent.length")).toLongLong() > 2'000'000);
        QCOMPARE(m_notice.shown.size(), 1);
    }

    // Failures: a refused connection gives a sentence, a site's own 404 page shows as sent, a page that
    // never answers is stopped after a minute, and retry() clears the text and loads again.
    void failures()
    {
        needEngine();
        FixtureServer server;
        FixtureServer::Response missing;
        missing.status = 404;
        missing.headers = {{"Content-Type", "text/html"}};
        missing.body = page("<h1>Our own not-found page</h1>");
        server.serve("/gone", missing);
        FixtureServer::Response silent;
        silent.silent = true;
        server.serve("/silent", silent);
        ViewerEngine engine(services());

        auto gone = engine.model(QUuid::createUuid());
        gone->start(QUrl(server.url("/gone")));
        QVERIFY(loaded(*gone));
        QVERIFY2(gone->failure().isEmpty(), qPrintable(gone->failure()));

        // A port nothing listens on.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        auto refused = engine.model(QUuid::createUuid());
        refused->start(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        QTRY_COMPARE_WITH_TIMEOUT(refused->failure(), QStringLiteral("Could not connect to the server."), kEngineWait);
        QVERIFY(!refused->loading());

        auto slow = engine.model(QUuid::createUuid());
        slow->start(QUrl(server.url("/silent")));
        QTRY_VERIFY_WITH_TIMEOUT(slow->webView() && slow->loading(), kEngineWait);
        m_scheduler.advance(59s);
        QVERIFY(slow->failure().isEmpty());
        m_scheduler.advance(1s);
        QCOMPARE(slow->failure(), QStringLiteral("The request timed out."));
        QVERIFY(!slow->loading());

        server.serve("/silent", page("now here"));
        slow->retry();
        QVERIFY(slow->failure().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!slow->loading(), kEngineWait);
        QVERIFY(slow->failure().isEmpty());
    }
};

// The engine's view of the world: every host name resolves to this machine, so a page can name real tracker
// hosts and still reach the fixture server.
BRAMBIN_ENGINE_TEST_MAIN(TestViewerModel, "--host-resolver-rules=\"MAP * 127.0.0.1\"")

#include "TestViewerModel.moc"
