// Bookmark files: reading a 100,000-bookmark HTML export against a plain scan of the same text for anchors
// (the goal: at most 20 times the scan), and the three exports of a 100,000-link library.
#include "importexport/BookmarkImporter.h"
#include "importexport/Exporter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

// The 100,000 figure is used three ways: htmlFile writes 20 areas × 10 topics × 500 links, which
// is exactly this many anchors; readHtml checks both the reader's count and the scan's count
// against it; and library() makes this many links for the exports.
constexpr int kBookmarks = 100'000;

// Builds a title of 4 + i % 8 words, so 4 to 11 words, picking each word as (i * 5 + w * 3) % 20.
// For example, i = 1 gives five words at indexes 5, 8, 11, 14 and 17: "&amp; helps for A CSS #1".
// The "#i" suffix makes every title distinct, and the word list includes the entity "&amp;".
QString title(int i)
{
    static const char* const kWords[] = {
        "Understanding", "the", "Rust",  "borrow", "checker", "&amp;", "why", "it",  "helps", "Design",
        "notes",         "for", "large", "teams",  "A",       "guide", "to",  "CSS", "grid",  "layout"};
    QString text;
    const int words = 4 + i % 8;
    for (int w = 0; w < words; ++w)
        text += QLatin1String(kWords[(i * 5 + w * 3) % 20]) + u' ';
    return text + u'#' + QString::number(i);
}

// For i = 1500 this gives host site1, year 2015 and post-1500. Hosts repeat every 1,499 links, but
// the post number keeps each address unique. The query separator is written as "&amp;", as it
// appears inside an HTML attribute.
QString address(int i)
{
    return QStringLiteral("https://www.site%1.example.org/blog/%2/post-%3?ref=bookmarks&amp;utm=x")
        .arg(i % 1499)
        .arg(2015 + i % 10)
        .arg(i);
}

// A browser-style export: a toolbar root, 200 folders two levels deep, 500 links each.
QString htmlFile()
{
    QString html = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                                  "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n"
                                  "<H1>Bookmarks</H1>\n<DL><p>\n    <DT><H3 ADD_DATE=\"1600000000\" "
                                  "PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>\n    <DL><p>\n");
    int i = 0;
    for (int area = 0; area < 20; ++area) {
        html += QStringLiteral("        <DT><H3 ADD_DATE=\"1600000000\">Area %1</H3>\n        <DL><p>\n").arg(area);
        for (int topic = 0; topic < 10; ++topic) {
            html += QStringLiteral("            <DT><H3>Topic %1 &amp; more</H3>\n            <DL><p>\n").arg(topic);
            // With kBookmarks / 200 = 500 links per topic, and i carried across every folder, the
            // anchors take the numbers 0 to 99,999 in order.
            for (int k = 0; k < kBookmarks / 200; ++k, ++i)
                html += QStringLiteral("                <DT><A HREF=\"%1\" ADD_DATE=\"%2\" ICON=\"data:image/png;"
                                       "base64,iVBORw0KGgo\">%3</A>\n")
                            .arg(address(i))
                            .arg(1600000000 + i)
                            .arg(title(i));
            html += QStringLiteral("            </DL><p>\n");
        }
        html += QStringLiteral("        </DL><p>\n");
    }
    html += QStringLiteral("    </DL><p>\n</DL><p>\n");
    return html;
}

// Built on the first call and kept in a static. Both scanAnchors and readHtml then measure the
// same text, and the cost of building it falls outside every timed loop.
const QString& sharedFile()
{
    static const QString file = htmlFile();
    return file;
}

qsizetype countAnchors(const QString& text)
{
    // The match is case-sensitive. Only the link lines contain "<A "; the headings and lists write
    // "<H3" and "<DL". This makes the count equal the number of links.
    return text.count(QLatin1String("<A "));
}

void scanAnchors(benchmark::State& state)
{
    const QString& text = sharedFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(countAnchors(text));
    state.counters["characters"] = double(text.size());
}

// CPU time of this thread: the ratio stays meaningful on a machine busy with other work.
struct ThreadClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        // Folds seconds and nanoseconds into a single nanosecond count, so that std::chrono
        // differences between two calls give this thread's CPU time.
        return time_point(duration(qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec));
    }
};

// Times the reader and, in the same iterations, the plain scan; "ratio" is reading time over scan time.
void readHtml(benchmark::State& state)
{
    using Clock = ThreadClock;
    const QString& text = sharedFile();
    double readSeconds = 0;
    double scanSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const BookmarkSource source = BookmarkImporter::html(text, QStringLiteral("Imported"));
        const auto read = Clock::now();
        const qsizetype anchors = countAnchors(text);
        const auto scanned = Clock::now();
        // A mismatch in either count means the reader or the scan did not see every link. The
        // timing would then measure something else, so the run is marked as failed.
        if (source.bookmarks.size() != kBookmarks || anchors != kBookmarks)
            state.SkipWithError("wrong count");
        readSeconds += std::chrono::duration<double>(read - start).count();
        scanSeconds += std::chrono::duration<double>(scanned - read).count();
        // Only the reader's time is reported as the iteration's time, because the benchmark is
        // registered with UseManualTime. The scan still runs inside the iteration, only to feed
        // "ratio".
        state.SetIterationTime(std::chrono::duration<double>(read - start).count());
    }
    state.counters["ratio"] = readSeconds / scanSeconds;
    state.SetItemsProcessed(state.iterations() * kBookmarks);
}

QList<SavedLink> library()
{
    // Built once by an immediately invoked lambda. Every third link has a note containing a comma
    // and quotes, every second link has openedAt one day after savedAt, and folders cycle through
    // 40 names.
    static const QList<SavedLink> links = [] {
        QList<SavedLink> list;
        list.reserve(kBookmarks);
        for (int i = 0; i < kBookmarks; ++i) {
            SavedLink link = SavedLink::make(address(i), title(i), QStringLiteral("Folder %1").arg(i % 40),
                                             QDateTime::fromSecsSinceEpoch(1600000000 + i, Qt::UTC));
            if (i % 3 == 0)
                link.note = QStringLiteral("A note, with a comma and \"quotes\"");
            if (i % 2 == 0)
                link.openedAt = link.savedAt.addDays(1);
            link.source = QStringLiteral("Chrome");
            link.updatedAt = link.savedAt;
            list.append(link);
        }
        return list;
    }();
    return links;
}

void exportFormat(benchmark::State& state, const char* format)
{
    const QList<SavedLink> links = library();
    for (auto _ : state)
        benchmark::DoNotOptimize(Exporter::data(links, QString::fromLatin1(format)));
    state.SetItemsProcessed(state.iterations() * kBookmarks);
}

} // namespace

BENCHMARK(scanAnchors)->Unit(benchmark::kMillisecond);
BENCHMARK(readHtml)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(exportFormat, json, "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportFormat, csv, "csv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportFormat, html, "html")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
