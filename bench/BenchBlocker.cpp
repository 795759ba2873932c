// The ad and tracker blocker on EasyList and EasyPrivacy: loading the stored compiled list should take at
// most a fifth of compiling it, and matching a corpus of requests at most 20 times a QSet look-up of each
// request's host. The time of testing every rule in turn is reported beside it.

#include "viewing/ContentRuleList.h"
#include "viewing/FileRuleListStore.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

// CPU time of this thread: the ratios stay meaningful on a machine busy with other work.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Fixture
{
    Fixture()
    {
        for (const char* name : {"easylist.txt", "easyprivacy.txt"}) {
            QFile file(QStringLiteral(BRAMBIN_EASYLIST_DIR "/") + QLatin1String(name));
            if (file.open(QIODevice::ReadOnly))
                text += file.readAll() + '\n';
        }
        list = ContentRuleList::compile(text);
        path = dir.filePath(QStringLiteral("blocklist"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(FileRuleListStore::encode(list));
        out.close();

        // A page's requests as a browser makes them: mostly the page's own host and common CDNs, some to
        // hosts the lists name, with paths of both kinds.
        QList<QByteArray> listHosts;
        for (const QByteArray& line : text.split('\n')) {
            if (line.startsWith("||") && line.endsWith('^') && !line.contains('*') && !line.contains('/'))
                listHosts << line.mid(2, line.size() - 3);
        }
        const QList<QByteArray> ordinary = {"news.example.org",     "static.example.org", "cdn.jsdelivr.net",
                                            "fonts.gstatic.com",    "images.example.org", "api.example.org",
                                            "upload.wikimedia.org", "code.jquery.com"};
        const QList<QByteArray> paths = {"/",
                                         "/assets/app.3f9c2e.js",
                                         "/img/header/photo-1200x800.jpg?w=600&q=80",
                                         "/api/v2/comments?article=8812&page=2",
                                         "/css/site.min.css",
                                         "/ads/banner_728x90.gif",
                                         "/pixel.gif?uid=1234&ev=pageview",
                                         "/analytics.js",
                                         "/fonts/inter-var.woff2",
                                         "/2026/01/31/a-long-article-slug-about-things.html"};
        QRandomGenerator random(37);
        const QUrl page(QStringLiteral("https://news.example.org/2026/01/31/story.html"));
        for (int i = 0; i < 5000; ++i) {
            const QByteArray host =
                i % 5 == 0 ? listHosts[random.bounded(listHosts.size())] : ordinary[random.bounded(ordinary.size())];
            const QByteArray url = "https://" + host + paths[random.bounded(paths.size())];
            const auto type = ResourceType(1 + random.bounded(int(ResourceType::Other)));
            requests << RuleRequest::make(QUrl(QString::fromLatin1(url)), page, type);
            hostTexts << QString::fromLatin1(host);
        }
        for (const QByteArray& host : listHosts)
            hostSet.insert(QString::fromLatin1(host));
    }

    QByteArray text;
    ContentRuleList list;
    QTemporaryDir dir;
    QString path;
    QList<RuleRequest> requests;
    QStringList hostTexts;
    QSet<QString> hostSet;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// "ratio": reading and checking the stored list over compiling the lists' text, timed in the same
// iterations.
void loadAgainstCompile(benchmark::State& state)
{
    Fixture& f = fixture();
    double compileSeconds = 0;
    double loadSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        benchmark::DoNotOptimize(ContentRuleList::compile(f.text).size());
        const double compiled = threadSeconds();
        const RuleListHandle loaded = FileRuleListStore::read(f.path);
        benchmark::DoNotOptimize(loaded->size());
        const double end = threadSeconds();
        compileSeconds += compiled - start;
        loadSeconds += end - compiled;
    }
    state.counters["rules"] = f.list.size();
    state.counters["compile_ms"] = compileSeconds * 1000 / double(state.iterations());
    state.counters["load_ms"] = loadSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = loadSeconds / compileSeconds;
}

// "ratio": matching each request of the corpus over looking its host up in a QSet of the lists' hosts;
// "scan_ratio": testing every rule in turn over matching (on a sample, scanning is slow).
void matchAgainstHostSet(benchmark::State& state)
{
    Fixture& f = fixture();
    double matchSeconds = 0;
    double setSeconds = 0;
    int blocked = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        blocked = 0;
        for (const RuleRequest& request : f.requests)
            blocked += f.list.blocks(request);
        const double matched = threadSeconds();
        int found = 0;
        for (const QString& host : f.hostTexts)
            found += f.hostSet.contains(host);
        benchmark::DoNotOptimize(found);
        const double end = threadSeconds();
        matchSeconds += matched - start;
        setSeconds += end - matched;
    }
    double scanSeconds = 0;
    constexpr int kSample = 50;
    const double start = threadSeconds();
    for (int i = 0; i < kSample; ++i)
        benchmark::DoNotOptimize(f.list.blocksByScan(f.requests[i]));
    scanSeconds = threadSeconds() - start;

    const double perMatch = matchSeconds / double(state.iterations() * f.requests.size());
    state.counters["match_ns"] = perMatch * 1e9;
    state.counters["set_ns"] = setSeconds / double(state.iterations() * f.requests.size()) * 1e9;
    state.counters["ratio"] = matchSeconds / setSeconds;
    state.counters["scan_ratio"] = scanSeconds / kSample / perMatch;
    state.counters["blocked"] = blocked;
    state.SetItemsProcessed(state.iterations() * f.requests.size());
}

} // namespace

BENCHMARK(loadAgainstCompile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(matchAgainstHostSet)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
