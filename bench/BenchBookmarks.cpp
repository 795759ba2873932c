// Reading the two largest kinds of browser store: a Chromium "Bookmarks" file and a Firefox "places.sqlite",
// each with 100,000 bookmarks in nested folders.
#include "importexport/BookmarkImporter.h"
#include "importexport/FirefoxPlaces.h"
#include "support/FakeBrowserPresence.h"
#include "support/PlacesFixture.h"
#include "support/TestDirs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBookmarks = 100'000;
// At 50 links per folder, 100,000 links fill 2,000 folders. The Chromium file groups them as 200
// areas of 10 topics each, while the Places database holds them as 2,000 folders directly under
// the toolbar.
constexpr int kPerFolder = 50; // 2,000 folders, three levels deep

QString title(int i)
{
    // Seven words chosen at (i * 7 + w * 3) % 16, followed by the number i.
    static const char* const kWords[] = {"How",  "to", "build", "a",      "faster", "desktop", "search", "index",
                                         "with", "Qt", "and",   "SQLite", "notes",  "on",      "design", "review"};
    QString text;
    for (int w = 0; w < 7; ++w)
        text += QLatin1String(kWords[(i * 7 + w * 3) % 16]) + u' ';
    return text + QString::number(i);
}

QString address(int i)
{
    // Hosts repeat every 997 links, while the article number i keeps each address distinct.
    return QStringLiteral("https://site%1.example.com/articles/%2/read").arg(i % 997).arg(i);
}

QByteArray chromiumFile()
{
    QJsonArray top;
    for (int group = 0; group < kBookmarks / (kPerFolder * 10); ++group) {
        QJsonArray middle;
        for (int sub = 0; sub < 10; ++sub) {
            QJsonArray leaves;
            for (int k = 0; k < kPerFolder; ++k) {
                // Numbers the leaves 0 to 99,999 in order. For example, group 1, sub 2, k 3 gives
                // (10 + 2) × 50 + 3 = 603.
                const int i = (group * 10 + sub) * kPerFolder + k;
                leaves.append(QJsonObject{{"type", "url"},
                                          {"name", title(i)},
                                          {"url", address(i)},
                                          {"date_added", QString::number(13300000000000000LL + i * 1000000LL)},
                                          {"guid", QStringLiteral("guid-%1").arg(i)}});
            }
            middle.append(
                QJsonObject{{"type", "folder"}, {"name", QStringLiteral("Topic %1").arg(sub)}, {"children", leaves}});
        }
        top.append(
            QJsonObject{{"type", "folder"}, {"name", QStringLiteral("Area %1").arg(group)}, {"children", middle}});
    }
    // Every bookmark sits under bookmark_bar. The "other" root is left empty, so the read count is
    // the 100,000 links alone.
    const QJsonObject roots{
        {"bookmark_bar", QJsonObject{{"type", "folder"}, {"name", "Bookmarks bar"}, {"children", top}}},
        {"other", QJsonObject{{"type", "folder"}, {"name", "Other"}, {"children", QJsonArray()}}}};
    return QJsonDocument(QJsonObject{{"roots", roots}, {"version", 1}}).toJson(QJsonDocument::Indented);
}

void buildPlaces(const QString& path)
{
    PlacesFixture places(path);
    // All 100,000 inserts and their folders happen inside a single beginBatch/commitBatch pair.
    places.beginBatch();
    for (int group = 0; group < kBookmarks / kPerFolder; ++group) {
        const qint64 folder = places.folder(PlacesFixture::kToolbar, QStringLiteral("Topic %1").arg(group));
        for (int k = 0; k < kPerFolder; ++k) {
            const int i = group * kPerFolder + k;
            places.bookmark(folder, address(i), title(i), 1700000000000000LL + i);
        }
    }
    places.commitBatch();
}

void readChromium(benchmark::State& state)
{
    TestDir home;
    // The file is written once, before the loop, at Chrome's Mac store path under a temporary
    // home. The fake presence reports com.google.Chrome as installed, so importer.read finds it,
    // and only the reading is timed.
    home.write("Library/Application Support/Google/Chrome/Default/Bookmarks", chromiumFile());
    const BookmarkImporter importer(
        {home.path(), StoreLayout::Mac, std::make_shared<FakeBrowserPresence>(QSet<QString>{"com.google.Chrome"})});
    const BrowserTable::Row& chrome = *BrowserTable::find("com.google.Chrome");
    for (auto _ : state) {
        const BookmarkSource source = importer.read(chrome);
        if (source.bookmarks.size() != kBookmarks)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(source);
    }
    state.SetItemsProcessed(state.iterations() * kBookmarks);
}

void readPlaces(benchmark::State& state)
{
    TestDir dir;
    const QString path = dir.file("places.sqlite");
    // The database is filled before timing starts, so each iteration times only
    // FirefoxPlaces::read.
    buildPlaces(path);
    for (auto _ : state) {
        const auto bookmarks = FirefoxPlaces::read(path);
        // An empty result or a short count marks the run as failed instead of timing a partial
        // read.
        if (!bookmarks || bookmarks->size() != kBookmarks)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(bookmarks);
    }
    state.SetItemsProcessed(state.iterations() * kBookmarks);
}

} // namespace

BENCHMARK(readChromium)->Unit(benchmark::kMillisecond);
BENCHMARK(readPlaces)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
