#include "EngineTest.h"
#include "FakeRuleListStore.h"
#include "app/librarywindow/LibraryWindow.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "links/LinksFixture.h"
#include "motion/Motion.h"
#include "store/LinkEdits.h"
#include "support/FixtureServer.h"
#include "support/Part.h"
#include "support/WaitScale.h"
#include "support/WindowManagerSession.h"
#include "viewer/FailurePanel.h"
#include "viewer/LinkViewer.h"
#include "viewer/SwipeIndicator.h"
#include "viewer/ViewerBar.h"
#include "viewer/ViewerEngine.h"
#include "viewer/ViewerModel.h"
#include "viewing/Blocker.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// Stretched on a busy machine as every limit of the suite is.
const int kEngineWait = waitLimit(20'000);

} // namespace

class TestLinkViewer : public QObject
{
    Q_OBJECT
    LinksFixture f;
    bool m_reduced = false;
    std::unique_ptr<Motion> m_motion;
    Blocker m_blocker{nullptr, QStringLiteral("test"), {}};
    std::unique_ptr<ViewerEngine> m_engine;
    int m_closed = 0;
    WindowManagerSession m_windowManager;

    LinkViewer* make(const SavedLink& link)
    {
        auto* viewer = new LinkViewer({f.store(), *m_engine, f.h.defaults, *m_motion, f.h.clock}, link,
                                      QStringLiteral("Inbox"), [this] { ++m_closed; });
        viewer->resize(900, 600);
        return viewer;
    }

    // A library of one link, A, to a small page the server serves.
    SavedLink openPage(FixtureServer& server)
    {
        server.serve("/page.html",
                     "<!doctype html><html><head><title>Page</title></head><body><p>Text</p></body></html>");
        SavedLink link = f.link("A");
        link.url = server.url("/page.html");
        f.open({link});
        return link;
    }

    // Shows the window, active, with a list in its column that has the keys and then goes, as when the viewer
    // takes the list's place.
    static void listHadTheKeys(QWidget& window)
    {
        auto* list = new QLineEdit(&window);
        window.layout()->addWidget(list);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), list);
        delete list;
    }

private slots:
    void init()
    {
        m_closed = 0;
        m_reduced = false;
        f.h.store.reset();
        m_motion = std::make_unique<Motion>(f.h.defaults, [this] { return m_reduced; });
        m_engine = std::make_unique<ViewerEngine>(
            ViewerEngine::Services{m_blocker, f.workspace, f.h.clock, f.h.scheduler, &f.notice});
    }

    // Pages are told Brambin's appearance through the engine's flags, which keep what was given before and
    // never override a colour choice already made.
    void engineFlags_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QByteArray>("flags");
        QTest::newRow("none, dark") << QByteArray() << true << QByteArray("--blink-settings=preferredColorScheme=0");
        QTest::newRow("none, light") << QByteArray() << false << QByteArray("--blink-settings=preferredColorScheme=1");
        QTest::newRow("kept") << QByteArray(" --no-sandbox ") << true
                              << QByteArray("--no-sandbox --blink-settings=preferredColorScheme=0");
        QTest::newRow("choice given") << QByteArray("--blink-settings=preferredColorScheme=1") << true
                                      << QByteArray("--blink-settings=preferredColorScheme=1");
    }
    void engineFlags()
    {
        QFETCH(QByteArray, given);
        QFETCH(bool, dark);
        QTEST(ViewerEngine::engineFlags(given, dark), "flags");
    }

    // Only absolute http and https addresses start a page; anything else shows its own failure, starts and
    // marks nothing, and "Try Again" checks the address again instead of showing an empty page.
    void invalidAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("no scheme") << "example.org/page";
        QTest::newRow("ftp") << "ftp://example.org/file";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("no host") << "https://";
        QTest::newRow("spaces") << "https://exa mple.org/";
    }
    void invalidAddress()
    {
        QFETCH(QString, url);
        SavedLink link = f.link("A");
        link.url = url;
        f.open({link});
        std::unique_ptr<LinkViewer> viewer(make(link));
        viewer->show();
        const QString text = QStringLiteral("This link's address isn't valid.");
        QCOMPARE(viewer->failure(), text);
        QVERIFY(viewer->findChild<FailurePanel*>()->isVisible());
        QCOMPARE(viewer->findChild<FailurePanel*>()->message(), text);
        QVERIFY(!viewer->model().webView());
        QVERIFY(!viewer->model().onRead);
        // No page: the shield claims neither blocked nor allowed.
        QVERIFY(!viewer->findChild<ViewerBar*>()->shieldButton()->isVisible());
        viewer->findChild<FailurePanel*>()->findChild<DSButton*>(QStringLiteral("retry"))->click();
        QCOMPARE(viewer->failure(), text);
        QVERIFY(viewer->findChild<FailurePanel*>()->isVisible());
        QVERIFY(!viewer->model().webView());
    }

    // As root the engine would end the process unless its sandbox was switched off on purpose: then it is
    // never started, and the viewer says why.
    void startProblem_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        const QStringList none{"brambin"};
        QTest::newRow("user") << false << false << QByteArray() << none << false;
        QTest::newRow("root") << true << false << QByteArray("--disable-gpu") << none << true;
        QTest::newRow("root, sandbox switched off") << true << true << QByteArray() << none << false;
        QTest::newRow("root, engine flag")
            << true << false << QByteArray(" --disable-gpu  --no-sandbox") << none << false;
        QTest::newRow("root, flag lookalike") << true << false << QByteArray("--no-sandboxes") << none << true;
        QTest::newRow("root, engine argument")
            << true << false << QByteArray() << QStringList{"brambin", "--webEngineArgs", "--no-sandbox"} << false;
        QTest::newRow("root, application argument")
            << true << false << QByteArray() << QStringList{"brambin", "--no-sandbox"} << true;
    }
    void startProblem()
    {
        QFETCH(bool, root);
        QFETCH(bool, disabled);
        QFETCH(QByteArray, flags);
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        const std::optional<QString> problem = ViewerEngine::startProblem(root, disabled, flags, arguments);
        QCOMPARE(problem.has_value(), refused);
        if (refused)
            QCOMPARE(*problem, ViewerEngine::kRootProblem);
    }

    // An engine that cannot run shows the failure panel with the reason for every link, starts no page and
    // claims nothing with the shield; "Try Again" says the same.
    void engineThatCannotRun()
    {
        SavedLink link = f.link("A");
        link.url = QStringLiteral("https://example.org/");
        f.open({link});
        m_engine = std::make_unique<ViewerEngine>(
            ViewerEngine::Services{m_blocker, f.workspace, f.h.clock, f.h.scheduler, &f.notice,
                                   [] { return std::optional<QString>(ViewerEngine::kRootProblem); }});
        std::unique_ptr<LinkViewer> viewer(make(link));
        viewer->show();
        QCOMPARE(viewer->findChild<FailurePanel*>()->message(), ViewerEngine::kRootProblem);
        QVERIFY(viewer->findChild<FailurePanel*>()->isVisible());
        QVERIFY(!viewer->model().webView());
        QVERIFY(!viewer->findChild<ViewerBar*>()->shieldButton()->isVisible());
        viewer->findChild<FailurePanel*>()->findChild<DSButton*>(QStringLiteral("retry"))->click();
        QCOMPARE(viewer->failure(), ViewerEngine::kRootProblem);
        QVERIFY(!viewer->model().webView());
    }

    // The keyboard the viewer takes from the list lands on something a reader can name: its page, read as a
    // document by the link's title (or address), saying why it did not load.
    void firstFocusIsNamed_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("engineRuns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("address not valid") << "Bread at home"
                                           << "example.org/page" << true << "Bread at home"
                                           << "This link's address isn't valid.";
        QTest::newRow("untitled, engine cannot run")
            << ""
            << "https://example.org/" << false << "https://example.org/" << ViewerEngine::kRootProblem;
    }
    void firstFocusIsNamed()
    {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(bool, engineRuns);
        QVERIFY(m_windowManager.start());
        SavedLink link = f.link("A");
        link.title = title;
        link.url = url;
        f.open({link});
        if (!engineRuns)
            m_engine = std::make_unique<ViewerEngine>(
                ViewerEngine::Services{m_blocker, f.workspace, f.h.clock, f.h.scheduler, &f.notice,
                                       [] { return std::optional<QString>(ViewerEngine::kRootProblem); }});
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        listHadTheKeys(window);
        if (QTest::currentTestFailed())
            return;
        LinkViewer* viewer = make(link);
        column->addWidget(viewer);
        QTRY_VERIFY(viewer->isVisible() && QApplication::focusWidget());
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QVERIFY(focus);
        QCOMPARE(focus->role(), QAccessible::Document);
        QTEST(focus->text(QAccessible::Name), "name");
        QTEST(focus->text(QAccessible::Description), "description");
    }

    // F6 from the sidebar reaches the viewer's page, loaded or not, and comes back to it after going round.
    void f6ReachesThePage_data()
    {
        QTest::addColumn<bool>("engineRuns");
        QTest::newRow("page") << true;
        QTest::newRow("no page") << false;
    }
    void f6ReachesThePage()
    {
        QFETCH(bool, engineRuns);
        if (engineRuns && !engineProblem().isEmpty())
            QSKIP(qPrintable(engineProblem()));
        QVERIFY(m_windowManager.start());
        FixtureServer server;
        const SavedLink link = openPage(server);
        if (!engineRuns)
            m_engine = std::make_unique<ViewerEngine>(
                ViewerEngine::Services{m_blocker, f.workspace, f.h.clock, f.h.scheduler, &f.notice,
                                       [] { return std::optional<QString>(ViewerEngine::kRootProblem); }});
        LibraryWindow window(f.h.defaults, *m_motion, f.h.clock);
        auto* sidebar = new QWidget;
        auto* inbox = new QPushButton(QStringLiteral("Inbox"), sidebar);
        inbox->setFocusPolicy(Qt::TabFocus);
        window.setSidebar(sidebar);
        LinkViewer* viewer = make(link);
        window.setContent(viewer);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (engineRuns)
            QTRY_VERIFY_WITH_TIMEOUT(viewer->model().webView() && !viewer->model().loading(), kEngineWait);
        const auto onPage = [viewer] {
            QWidget* focus = QApplication::focusWidget();
            if (QWebEngineView* view = viewer->model().webView(); view && view->isVisible())
                return focus == view || view->isAncestorOf(focus);
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(focus);
            return reader && reader->role() == QAccessible::Document;
        };
        for (int round = 0; round < 2; ++round) {
            inbox->setFocus(Qt::TabFocusReason);
            QTest::keyClick(inbox, Qt::Key_F6);
            QTRY_VERIFY2(onPage(), qPrintable(QApplication::focusWidget()->metaObject()->className()));
        }
    }

    // The viewer takes the place of the list that had the keys: Escape leaves at once, before anything in it
    // was clicked, and still once the page has the keys.
    void escapeLeavesAtOnce()
    {
        if (!engineProblem().isEmpty())
            QSKIP(qPrintable(engineProblem()));
        QVERIFY(m_windowManager.start());
        FixtureServer server;
        const SavedLink link = openPage(server);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        listHadTheKeys(window);
        if (QTest::currentTestFailed())
            return;
        // The first viewer after a start waits for the blocker's rules, which are still being compiled.
        FakeRuleListStore rules;
        rules.holdCompiles = true;
        Blocker blocker(&rules, QStringLiteral("test"), [] { return std::optional<QByteArray>("||ads.example^"); });
        m_engine = std::make_unique<ViewerEngine>(
            ViewerEngine::Services{blocker, f.workspace, f.h.clock, f.h.scheduler, &f.notice});
        LinkViewer* viewer = make(link);
        column->addWidget(viewer);
        viewer->show();
        QTRY_COMPARE(rules.compiles, 1);
        QVERIFY(!viewer->model().webView());
        // Starting the engine takes the window's activation for a moment; a person's key comes after.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_closed, 1);

        rules.release();
        QTRY_VERIFY_WITH_TIMEOUT(viewer->model().webView() && !viewer->model().loading(), kEngineWait);
        QWebEngineView* view = viewer->model().webView();
        QTRY_VERIFY(QApplication::focusWidget() == view || view->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(m_closed, 2);
        // The engine goes before the blocker it was made with.
        delete viewer;
        m_engine.reset();
    }

    // The bar's texts: the section on the back button, the host, the key names through the key helper, and
    // the browser the link came from or the default browser.
    void barTexts()
    {
        SavedLink plain = f.link("A");
        plain.url = QStringLiteral("not an address");
        SavedLink firefox = f.link("B");
        firefox.url = QStringLiteral("https://Blog.Example.org/post");
        firefox.source = QStringLiteral("Firefox");
        f.open({plain, firefox});
        std::unique_ptr<LinkViewer> a(make(plain));
        std::unique_ptr<LinkViewer> b(make(firefox));
        QCOMPARE(part<QAbstractButton>(a->findChild<ViewerBar*>(), "back")->toolTip(),
                 QStringLiteral("Back to Inbox (Esc)"));
        QCOMPARE(a->findChild<ViewerBar*>()->findChild<DSSegmented*>()->item(QStringLiteral("reader"))->toolTip(),
                 QStringLiteral("Just the article (Shift+Ctrl+R)"));
        QCOMPARE(part<QAbstractButton>(a->findChild<ViewerBar*>(), "open")->toolTip(),
                 QStringLiteral("Open in browser (Ctrl+Enter)"));
        QCOMPARE(part<DSButton>(a->findChild<FailurePanel*>(), "open")->text(), QStringLiteral("Open in Browser"));
        QCOMPARE(part<QAbstractButton>(b->findChild<ViewerBar*>(), "open")->toolTip(),
                 QStringLiteral("Open in Firefox (Ctrl+Enter)"));
        QCOMPARE(part<DSButton>(b->findChild<FailurePanel*>(), "open")->text(), QStringLiteral("Open in Firefox"));
        QCOMPARE(part<QLabel>(b->findChild<ViewerBar*>(), "host")->text(), QStringLiteral("Blog.Example.org"));
        QCOMPARE(b->findChild<ViewerBar*>()->shieldButton()->toolTip(),
                 QStringLiteral("Ads and trackers allowed on this page. Click to block them again"));
    }

    // A read link shows its badge without a flash; marking the shown link read flashes the progress line once,
    // except under reduced motion.
    void readBadge_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void readBadge()
    {
        QFETCH(bool, reduced);
        SavedLink read = f.link("A");
        read.url = QStringLiteral("nowhere");
        read.openedAt = f.h.clock.now();
        SavedLink unread = f.link("B");
        unread.url = QStringLiteral("nowhere");
        f.open({read, unread});
        m_reduced = reduced;
        std::unique_ptr<LinkViewer> first(make(f.byTitle("A")));
        std::unique_ptr<LinkViewer> second(make(f.byTitle("B")));
        first->show();
        second->show();
        QVERIFY(first->findChild<ViewerBar*>()->readBadgeShown());
        QCOMPARE(first->findChild<ViewerBar*>()->landed(), 0.0);
        QVERIFY(!second->findChild<ViewerBar*>()->readBadgeShown());
        f.store().edits().markRead(f.byTitle("B"));
        QVERIFY(second->findChild<ViewerBar*>()->readBadgeShown());
        f.h.clock.advance(std::chrono::milliseconds(180));
        QCOMPARE(second->findChild<ViewerBar*>()->landed() > 0.9, !reduced);
        f.h.clock.advance(std::chrono::seconds(1));
        QCOMPARE(second->findChild<ViewerBar*>()->landed(), 0.0);
        QCOMPARE(first->findChild<ViewerBar*>()->landed(), 0.0);
    }

    // The page of a fixture article: the switch key turns it into the reader page and back; Escape and the
    // back button leave; the open key opens the link; a swipe of 110 points leaves, a shorter one does not.
    void onAPage()
    {
        if (!engineProblem().isEmpty())
            QSKIP(qPrintable(engineProblem()));
        // Shortcuts reach only the active window, and only a window manager activates one.
        QVERIFY(m_windowManager.start());
        FixtureServer server;
        QByteArray body = "<article><h1>Story</h1>";
        for (int i = 0; i < 20; ++i)
            body += "<p>A paragraph of the story, long enough to be read as the article, sentence after sentence, "
                    "until the reader has plenty to read.</p>";
        body += "</article>";
        server.serve("/story.html", "<!doctype html><html><head><meta charset=utf-8><title>Story</title></head>"
                                    "<body>" +
                                        body + "</body></html>");
        SavedLink link = f.link("A");
        link.url = server.url("/story.html");
        f.open({link});
        std::unique_ptr<LinkViewer> viewer(make(link));
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        ViewerModel& model = viewer->model();
        QVERIFY(model.onRead);
        QTRY_VERIFY_WITH_TIMEOUT(model.webView() && !model.loading(), kEngineWait);
        QCOMPARE(model.webView()->parentWidget()->parentWidget(), viewer.get());
        QVERIFY(viewer->failure().isEmpty());

        QApplication::setActiveWindow(viewer.get());
        QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
        QTest::keyClick(viewer.get(), Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(model.reader());
        QCOMPARE(viewer->findChild<ViewerBar*>()->findChild<DSSegmented*>()->selection(), QStringLiteral("reader"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !model.loading() &&
                evaluate(model, QStringLiteral("!!document.querySelector('h1.t')"), kEngineWait).toBool(),
            kEngineWait);
        QTest::keyClick(viewer.get(), Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(!model.reader());
        QCOMPARE(viewer->findChild<ViewerBar*>()->findChild<DSSegmented*>()->selection(), QStringLiteral("web"));

        QTest::keyClick(viewer.get(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.workspace.opened.size(), 1);
        QCOMPARE(f.workspace.opened[0].url, QUrl(link.url));
        QTest::keyClick(viewer.get(), Qt::Key_Escape);
        QCOMPARE(m_closed, 1);
        part<QAbstractButton>(viewer->findChild<ViewerBar*>(), "back")->click();
        QCOMPARE(m_closed, 2);

        using Phase = SwipeTracker::Phase;
        auto swipe = [&](double travel) {
            viewer->swipeBack({Phase::Began});
            viewer->swipeBack({Phase::Changed, -travel / 2, 0});
            viewer->swipeBack({Phase::Changed, -travel / 2, 0});
            return viewer->swipeBack({Phase::Ended});
        };
        QVERIFY(!swipe(100));
        QCOMPARE(m_closed, 2);
        // The indicator eases back to rest.
        QVERIFY(viewer->findChild<SwipeIndicator*>()->swipe() > 0);
        f.h.clock.advance(std::chrono::milliseconds(200));
        QCOMPARE(viewer->findChild<SwipeIndicator*>()->swipe(), 0.0);
        QTRY_VERIFY(!viewer->findChild<SwipeIndicator*>()->isVisible());
        QVERIFY(swipe(110));
        QCOMPARE(m_closed, 3);
    }
};

BRAMBIN_ENGINE_TEST_MAIN(TestLinkViewer, "")

#include "TestLinkViewer.moc"
