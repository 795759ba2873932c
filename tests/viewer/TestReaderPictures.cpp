// The reader page of a fixture article in the link viewer, under a private X server, in the appearance named
// by BRAMBIN_READER_SCHEME (light or dark): the page takes that appearance's colours and a picture of the
// window goes to the folder named by BRAMBIN_READER_PICTURES, for people to look at. The web engine reads the
// colour preference once per process, when it starts, so each appearance runs in a process of its own.
#include "EngineTest.h"
#include "design/Design.h"
#include "links/LinksFixture.h"
#include "motion/Motion.h"
#include "support/FakeAppearance.h"
#include "support/FixtureServer.h"
#include "support/SteadyPicture.h"
#include "support/WaitScale.h"
#include "viewer/LinkViewer.h"
#include "viewer/ViewerEngine.h"
#include "viewer/ViewerModel.h"
#include "viewing/Blocker.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// Stretched on a busy machine as every limit of the suite is.
const int kEngineWait = waitLimit(30'000);

bool dark()
{
    return qgetenv("BRAMBIN_READER_SCHEME") == "dark";
}

QByteArray article()
{
    const QByteArray onTheWay = "<p>Somewhere past the river the carriage settles into its rhythm. People unpack "
                                "bread and cheese, a child counts the stations out loud, and the conductor walks "
                                "the length of the train twice, as if to make sure that everybody is still there, "
                                "still going.</p>";
    const QByteArray atDawn = "<p>By dawn the air smells of salt. The windows fog, the first gulls follow the train "
                              "along the dunes, and the line ends where the land does, at a small station with a "
                              "clock that is always four minutes slow.</p>";
    return "<!doctype html><html><head><meta charset=utf-8><title>The night train to the coast</title></head>"
           "<body><nav>Home · Travel · Trains</nav><article><h1>The night train to the coast</h1>"
           "<p class=byline>By Ada Lindqvist</p>"
           "<p>The train leaves a little after nine, when the platform lights have already gone amber and the last "
           "commuters are hurrying the other way. It is the slow way to the sea, and that is the "
           "<a href='/why.html'>whole point of it</a>.</p>" +
           onTheWay.repeated(6) +
           "<h2>Sleeping on rails</h2><blockquote>You do not sleep on a night train so much as drift between "
           "towns.</blockquote><ul><li>Bring a blanket.</li><li>Book the lower berth.</li>"
           "<li>Keep <code>one coin</code> for the morning coffee.</li></ul>" +
           atDawn.repeated(6) + "</article><footer>© Rail Stories</footer></body></html>";
}

} // namespace

class TestReaderPictures : public QObject
{
    Q_OBJECT

private slots:
    // As the application does: after start-up, before the first page.
    void initTestCase() { ViewerEngine::preferColorScheme(dark()); }

    void readerPage()
    {
        if (!engineProblem().isEmpty())
            QSKIP(qPrintable(engineProblem()));
        const QString out = qEnvironmentVariable("BRAMBIN_READER_PICTURES");
        QVERIFY(!out.isEmpty() && QDir().mkpath(out));

        LinksFixture f;
        FakeAppearance desktop;
        Design design(f.h.defaults, desktop);
        design.install();
        design.apply(dark() ? Theme::Appearance::Dark : Theme::Appearance::Light);
        Motion motion(f.h.defaults);
        Blocker blocker(nullptr, QStringLiteral("test"), {});
        ViewerEngine engine({blocker, f.workspace, f.h.clock, f.h.scheduler, &f.notice});
        FixtureServer server;
        server.serve("/night-train.html", article());
        SavedLink link = f.link("A");
        link.title = QStringLiteral("The night train to the coast");
        link.url = server.url("/night-train.html");
        link.source = QStringLiteral("Firefox");
        f.open({link});

        LinkViewer viewer({f.store(), engine, f.h.defaults, motion, f.h.clock}, link, QStringLiteral("Inbox"), [] {});
        // The whole private screen.
        viewer.setGeometry(viewer.screen()->geometry());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        ViewerModel& model = viewer.model();
        QTRY_VERIFY_WITH_TIMEOUT(model.webView() && !model.loading(), kEngineWait);
        model.setReader(true);
        QTRY_VERIFY_WITH_TIMEOUT(
            !model.loading() && model.reader() &&
                evaluate(model, QStringLiteral("!!document.querySelector('h1.t')"), kEngineWait).toBool(),
            kEngineWait);
        QCOMPARE(
            evaluate(model, QStringLiteral("matchMedia('(prefers-color-scheme: dark)').matches"), kEngineWait).toBool(),
            dark());
        QCOMPARE(
            evaluate(model, QStringLiteral("getComputedStyle(document.documentElement).backgroundColor"), kEngineWait)
                .toString(),
            dark() ? QStringLiteral("rgb(22, 23, 22)") : QStringLiteral("rgb(247, 246, 241)"));
        // The display face and the first frame of the page settle before the picture.
        QVERIFY(evaluate(model, QStringLiteral("document.fonts.ready.then(() => 1), 1"), kEngineWait).isValid());
        const QPixmap picture = steadyPicture(viewer.screen(), viewer.winId());
        const QString file = out + (dark() ? QStringLiteral("/reader-dark.png") : QStringLiteral("/reader-light.png"));
        QVERIFY(picture.save(file));
        qInfo("picture: %s", qPrintable(file));
    }
};

BRAMBIN_ENGINE_TEST_MAIN(TestReaderPictures, "")

#include "TestReaderPictures.moc"
