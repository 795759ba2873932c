// The reader page of a 5 MB article against its floor: the plain concatenation of the same parts (template
// pieces, font rule, stylesheet, host, title, meta line and content) into a string reserved once. The page
// should take at most 1.5 times as long.
#include "CoreBenchMain.h"
#include "viewing/ReaderPage.h"

#include <benchmark/benchmark.h>

namespace {

const ReaderPage::Article& article()
{
    static const ReaderPage::Article value = [] {
        const QString paragraph = QStringLiteral("<p>Reading about <a href=\"https://a.org/x\">links</a> & "
                                                 "the <em>long</em> way home, one paragraph at a time.</p>\n");
        QString content;
        while (content.size() < 5 * 1024 * 1024)
            content += paragraph;
        return ReaderPage::Article{QStringLiteral("A <long> read & more"), QStringLiteral("Ann Author"), content,
                                   content.size()};
    }();
    return value;
}

const QString kFont = QStringLiteral("@font-face{font-family:'Funnel Display';src:url(data:font/ttf;base64,") +
                      QString(60'000, QLatin1Char('A')) + QStringLiteral(")}");

void readerPage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReaderPage::page(article(), QStringLiteral("example.org"), kFont));
}
BENCHMARK(readerPage)->Unit(benchmark::kMillisecond);

void plainConcatenation(benchmark::State& state)
{
    const ReaderPage::Article& a = article();
    const QString style = QLatin1String(ReaderPage::kStyle);
    const QString host = QStringLiteral("example.org");
    const QString meta = ReaderPage::metaLine(a);
    const QString head = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta "
                                        "name=\"color-scheme\" content=\"light dark\"><style>");
    for (auto _ : state) {
        QString out;
        out.reserve(head.size() + kFont.size() + style.size() + host.size() + a.title.size() + meta.size() +
                    a.content.size() + 120);
        out += head;
        out += kFont;
        out += style;
        out += host;
        out += a.title;
        out += meta;
        out += a.content;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(plainConcatenation)->Unit(benchmark::kMillisecond);

} // namespace

BRAMBIN_CORE_BENCHMARK_MAIN();
