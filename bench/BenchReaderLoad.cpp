// A 2 MB article page in the viewer's web engine, under a private X server: how long the page takes to load,
// and how long the reader takes from the switch to the reader page showing the whole article (extraction in
// the page, the page built, loaded with the article put in). Wall time of each step; a few iterations, each
// on a fresh page.
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/FakeWorkspace.h"
#include "support/FixtureServer.h"
#include "support/XvfbSession.h"
#include "viewer/ViewerEngine.h"
#include "viewer/ViewerModel.h"
#include "viewing/Blocker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kPageBytes = 2 * 1024 * 1024;

QByteArray article()
{
    QByteArray body = "<!doctype html><html><head><meta charset=utf-8><title>A long read</title></head><body>"
                      "<nav>Home · Essays</nav><article><h1>A long read</h1>";
    while (body.size() < kPageBytes)
        body += "<p>Paragraph after paragraph of a long essay, with <a href='/more'>a link</a> now and then and "
                "<em>some emphasis</em>, so that the page reads like the real thing and not like a test.</p>\n";
    return body + "</article><footer>The end</footer></body></html>";
}

// Turns the event loop until `done` holds, looking every 5 ms.
bool until(const std::function<bool()>& done, int limitMs = 60'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QVariant evaluate(ViewerModel& model, const QString& script)
{
    QVariant result;
    bool answered = false;
    model.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    until([&] { return answered; });
    return result;
}

struct Engine
{
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakeWorkspace workspace;
    Blocker blocker{nullptr, QStringLiteral("bench"), {}};
    ViewerEngine engine{{blocker, workspace, clock, scheduler, nullptr}};
    FixtureServer server;
    QString url;
    qsizetype textLength = 0;

    Engine()
    {
        server.serve("/long.html", article());
        url = server.url("/long.html");
    }
};

// Made by main() after the application and gone before it.
Engine* g_engine = nullptr;

Engine& engine()
{
    return *g_engine;
}

void loadAndRead(benchmark::State& state)
{
    Engine& e = engine();
    double loadSeconds = 0;
    double readerSeconds = 0;
    for (auto _ : state) {
        std::shared_ptr<ViewerModel> model = e.engine.model(QUuid::createUuid());
        QElapsedTimer timer;
        timer.start();
        model->start(QUrl(e.url));
        if (!until([&] { return model->webView() && !model->loading() && model->failure().isEmpty(); })) {
            state.SkipWithError("the page did not load");
            break;
        }
        const double load = timer.nsecsElapsed() / 1e9;
        model->webView()->resize(1000, 700);
        model->webView()->show();
        const qsizetype text =
            evaluate(*model, QStringLiteral("document.querySelector('article').textContent.length")).toLongLong();

        timer.restart();
        model->setReader(true);
        // The reader page is there with (nearly) all of the article's text in it.
        const bool shown = until([&] {
            return !model->loading() && model->reader() &&
                   evaluate(*model, QStringLiteral("document.querySelector('h1.t') ? document.body.textContent.length "
                                                   ": 0"))
                           .toLongLong() > text * 9 / 10;
        });
        if (!shown) {
            state.SkipWithError("the reader page did not show the article");
            break;
        }
        const double reader = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(load + reader);
        loadSeconds += load;
        readerSeconds += reader;
        model->webView()->hide();
    }
    const double n = double(state.iterations());
    state.counters["load_s"] = loadSeconds / n;
    state.counters["reader_s"] = readerSeconds / n;
}
BENCHMARK(loadAndRead)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    XvfbSession xvfb;
    if (!xvfb.running()) {
        fprintf(stderr, "no X server: %s\n", qPrintable(xvfb.problem()));
        return 77;
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    {
        Engine engine;
        g_engine = &engine;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_engine = nullptr;
    }
    return 0;
}
