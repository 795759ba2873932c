// Preview work on the worker threads: reading the meta tags of a large page, the filing digest of the same
// page, and making a thumbnail from a 12-megapixel camera JPEG.
#include "capture/PageReader.h"
#include "media/JpegThumbnailer.h"
#include "previews/PreviewFetch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// About 500 KB shaped like a news article: a head with many meta and link tags, a large inline script and
// JSON-LD, styles, then navigation, paragraphs and a footer.
QString articlePage()
{
    QString head = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                                  "<title>Owls of the northern forests &amp; their calls</title>");
    for (int i = 0; i < 30; ++i)
        head += QStringLiteral("<link rel=\"preload\" href=\"/static/chunk-%1.js\" as=\"script\">").arg(i);
    head += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                           "<meta property=\"og:site_name\" content=\"Forest Weekly\">"
                           "<meta property=\"og:type\" content=\"article\">"
                           "<meta property=\"og:title\" content=\"Owls of the northern forests\">"
                           "<meta property=\"og:description\" content=\"How owls hunt, call and raise their young in "
                           "the long northern winter.\">"
                           "<meta property=\"og:image\" content=\"/images/owl-hero-1600.jpg\">"
                           "<meta name=\"twitter:card\" content=\"summary_large_image\">");
    for (int i = 0; i < 40; ++i)
        head += QStringLiteral("<meta name=\"tracking-%1\" content=\"value-%1\">").arg(i);
    head += QStringLiteral("<script type=\"application/ld+json\">{\"@context\":\"https://schema.org\","
                           "\"@type\":\"NewsArticle\",\"publisher\":{\"@type\":\"Organization\"}}</script><script>");
    // A fixed seed makes the script and style filler the same text on every run, so times from
    // different runs compare on one page.
    QRandomGenerator random(7);
    // The inline script grows until the head reaches 200,000 characters; QString::size() counts
    // UTF-16 units, and all of this text is ASCII.
    while (head.size() < 200'000)
        head += QStringLiteral("window.__d%1=function(a,b){return a<b?a:b>>%2};")
                    .arg(random.generate())
                    .arg(random.bounded(9));
    head += QStringLiteral("</script><style>");
    // The styles take the head from 200,000 to 240,000 characters, after the script's closing tag
    // and the opening style tag.
    while (head.size() < 240'000)
        head += QStringLiteral(".c%1{margin:0 auto;padding:%2px}").arg(random.generate()).arg(random.bounded(40));
    head += QStringLiteral("</style></head>");

    QString body = QStringLiteral("<body><nav><a href=\"/\">Home</a><a href=\"/birds\">Birds</a></nav><main>"
                                  "<h1>Owls of the northern forests</h1>");
    const QString paragraph = QStringLiteral(
        "<p class=\"text\">In the long <em>northern</em> winter, owls hunt by sound as much as by sight; their "
        "facial discs gather the faint rustle of a vole beneath the snow &mdash; and they strike through it.</p>");
    // Paragraphs are added until the body reaches 255,000 characters. Because i starts at 0, a
    // section heading with an image follows the first paragraph and every twentieth after it (0,
    // 20, 40, …).
    for (int i = 0; body.size() < 255'000; ++i) {
        body += paragraph;
        if (i % 20 == 0)
            body += QStringLiteral("<h2>Section %1</h2><img src=\"/images/%1.jpg\" alt=\"owl\">").arg(i);
    }
    body += QStringLiteral("</main><footer>Forest Weekly</footer></body></html>");
    // About 240,000 characters of head plus about 255,000 of body, with the closing tags: roughly
    // 495,000 characters.
    return head + body;
}

// A 4000 x 3000 photo-like JPEG: smooth gradients with fine noise, which is what makes photos costly to decode.
QByteArray cameraJpeg()
{
    // 12,000,000 pixels; every pixel is written below, so the image's first contents never matter.
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One draw of 0 to 23 per pixel is added to all three channels, so the noise changes
            // brightness and leaves the hue alone.
            const int noise = int(random.bounded(24));
            // The & 0xff wraps each channel. For example, red at x = 3999 with noise 23 is 249 +
            // 23 = 272, and 272 & 0xff = 16, so the gradient starts again near the right edge.
            line[x] = qRgb((x / 16 + noise) & 0xff, (y / 12 + noise) & 0xff, ((x + y) / 28 + noise) & 0xff);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The encoded bytes go into `bytes` through the buffer opened for writing above.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

void BM_ParsePreviewPage(benchmark::State& state)
{
    // left() keeps the whole string when the limit is longer than it. The rate below counts the
    // length after the cut.
    const QString page = articlePage().left(int(PreviewFetch::kParsedPageBytes));
    const QUrl base(QStringLiteral("https://forest.example/birds/owls"));
    for (auto _ : state) {
        auto parsed = PreviewFetch::parse(page, base);
        benchmark::DoNotOptimize(parsed);
    }
    // The rate counts the page's UTF-16 units as bytes, once per iteration.
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ParsePreviewPage)->Unit(benchmark::kMillisecond);

void BM_PageDigest(benchmark::State& state)
{
    // Uncut, unlike the parse benchmark's page, so the digest reads the whole page.
    const QString page = articlePage();
    for (auto _ : state) {
        auto digest = PageReader::digest(page);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_PageDigest)->Unit(benchmark::kMillisecond);

void BM_DigestOfUnclosedOpeners(benchmark::State& state)
{
    // 100,000 copies of a 25-character opener that no '>' ever closes: 2,500,000 characters.
    const QString page = QStringLiteral("<meta name=\"description\" ").repeated(100'000);
    for (auto _ : state) {
        auto digest = PageReader::digest(page);
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(BM_DigestOfUnclosedOpeners)->Unit(benchmark::kMillisecond);

void BM_Thumbnail4000x3000(benchmark::State& state)
{
    // The JPEG is encoded once, before the loop, so only the thumbnailing is timed.
    const QByteArray jpeg = cameraJpeg();
    const JpegThumbnailer thumbnailer;
    for (auto _ : state) {
        auto thumbnail = thumbnailer.thumbnail(jpeg);
        // An empty result marks the benchmark as failed instead of timing a thumbnail that was
        // never made.
        if (!thumbnail)
            state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(thumbnail);
    }
    // The input size is reported beside the time, so the time can be read against the size of the
    // JPEG.
    state.counters["input_bytes"] = double(jpeg.size());
}
BENCHMARK(BM_Thumbnail4000x3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // image format plugins are found through the application
    // This runs after the application object has been made, so the image plugins are there when
    // the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
