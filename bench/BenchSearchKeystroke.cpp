// Typing a search over a 100,000-link library, measured from the key to the repainted window part, against a
// plain case-insensitive QString::contains scan of the same titles and addresses in the same run:
//   - the tray popover: the query changes, the answer comes and the whole popover draws (goal: at most 1.2
//     times the scan);
//   - the library window's links pane: a key in its search field, the answer, the whole pane drawn (goal: at
//     most 1.2 times the scan);
//   - a burst of five keys in the pane, timed from the last key: the four searches before it are cancelled, so
//     the burst shows at most one scan after its last key.

#include "BenchWords.h"
#include "PopoverStandIns.h"
#include "QtBenchMain.h"
#include "design/controls/DSSearch.h"
#include "links/view/LinksPane.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "navigation/LibraryWindowState.h"
#include "popover/MenuContent.h"
#include "popover/view/PopoverView.h"
#include "store/LinkSearchText.h"
#include "store/SearchRunner.h"
#include "support/Part.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <memory>
#include <numeric>

namespace {

constexpr int kLinks = 100'000;

using BenchWords::kQueries;

// One store of kLinks links with realistic titles and addresses, the popover and the library window's links
// pane over it, both listening to the store as in the application.
struct Library
{
    StoreHarness h;
    LibraryNav nav;
    NoNotice popoverNotice;
    NoPasteboard pasteboard;
    NoHost host;
    RecordingNotice notice;
    Motion motion{h.defaults};
    std::unique_ptr<MenuContent> content;
    std::unique_ptr<PopoverView> popover;
    std::unique_ptr<LibraryWindowState> state;
    std::unique_ptr<LinksPane> pane;
    // The pane's search field and list, found once so that no key's time includes the finding.
    QLineEdit* paneField = nullptr;
    LinksView* paneLinks = nullptr;

    Library()
    {
        h.writeLinks(BenchWords::library(kLinks));
        h.open();
        // The store makes its order by title on the pool as it opens; that is done before any key is timed.
        h.store->byTitle();
        nav.follow(*h.store);
        content = std::make_unique<MenuContent>(
            MenuContent::Services{*h.store, h.defaults, h.clock, popoverNotice, pasteboard, host, &nav});
        popover = std::make_unique<PopoverView>(*content, motion, nullptr);
        popover->resize(popover->sizeHint());
        state = std::make_unique<LibraryWindowState>(*h.store, nav, h.defaults, h.clock);
        pane = std::make_unique<LinksPane>(
            LinksView::Services{
                *h.store, nav, h.defaults, motion, h.clock, pasteboard, notice, nullptr, nullptr, nullptr, {}},
            *state);
        pane->resize(1000, 700);
        paneField = part<DSSearch>(*pane, "search")->field();
        paneLinks = part<LinksView>(*pane, "links");
    }
    // Made once and never destroyed: its widgets must not outlive the application, which main() ends first.
    static Library& shared()
    {
        static Library* library = new Library;
        return *library;
    }
};

void draw(QWidget& widget)
{
    static QImage frame;
    const QSize size = widget.size() * 2;
    if (frame.size() != size) {
        frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
    }
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

// The store's clock stands still: it is moved on between keys, so that the rows that slid out at the last key
// are gone, as they are a moment later on screen.
void settle(Library& lib)
{
    lib.h.clock.advance(std::chrono::seconds(1));
    QCoreApplication::processEvents();
}

// The answer of a search running off this thread.
template <class Searching> void waitFor(Searching searching)
{
    while (searching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// The yardstick: a plain scan of titles and addresses.
void BM_PlainScan(benchmark::State& state)
{
    const QList<SavedLink>& links = Library::shared().h.store->links();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        int matches = 0;
        for (const SavedLink& link : links) {
            if (link.title.contains(query, Qt::CaseInsensitive) || link.url.contains(query, Qt::CaseInsensitive))
                ++matches;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel(kQueries[state.range(0)]);
}

void BM_PopoverKeystrokeToRepaint(benchmark::State& state)
{
    Library& lib = Library::shared();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        lib.content->setQuery(QString());
        waitFor([&] { return lib.content->searching(); });
        settle(lib);
        state.ResumeTiming();
        lib.content->setQuery(query);
        waitFor([&] { return lib.content->searching(); });
        draw(*lib.popover);
    }
    state.counters["rows"] = double(lib.content->count());
    state.SetLabel(kQueries[state.range(0)]);
}

void typeInPane(Library& lib, const QString& text)
{
    lib.paneField->setText(text);
    QCoreApplication::processEvents();
}

void BM_LibraryKeystrokeToRepaint(benchmark::State& state)
{
    Library& lib = Library::shared();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        typeInPane(lib, QString());
        waitFor([&] { return lib.pane->searching(); });
        settle(lib);
        state.ResumeTiming();
        typeInPane(lib, query);
        waitFor([&] { return lib.pane->searching(); });
        draw(*lib.pane);
    }
    state.counters["rows"] = double(lib.paneLinks->links().size());
    state.SetLabel(kQueries[state.range(0)]);
}

// Five keys typed faster than a search: the first four leave their searches running, timed from the fifth.
void BM_LibraryBurstAfterLastKey(benchmark::State& state)
{
    Library& lib = Library::shared();
    int answers = 0;
    QObject::connect(lib.paneLinks, &LinksView::linksChanged, lib.pane.get(), [&answers] { ++answers; });
    for (auto _ : state) {
        state.PauseTiming();
        typeInPane(lib, QString());
        waitFor([&] { return lib.pane->searching(); });
        settle(lib);
        for (int key = 0; key < 4; ++key)
            typeInPane(lib, QString::fromLatin1(kQueries[key]));
        answers = 0;
        state.ResumeTiming();
        typeInPane(lib, QString::fromLatin1(kQueries[4]));
        waitFor([&] { return lib.pane->searching(); });
        draw(*lib.pane);
    }
    // Lists shown per burst once its keys were in: only the last key's answer.
    state.counters["answersShown"] = answers;
    QObject::disconnect(lib.paneLinks, &LinksView::linksChanged, lib.pane.get(), nullptr);
}

// The parts of a keystroke: the search of the folded block alone, and a repaint with no key before it.
void BM_FoldedScan(benchmark::State& state)
{
    const std::shared_ptr<const LinkSearchText> table = Library::shared().h.store->searchText();
    const QByteArray query = LinkSearchText::foldQuery(QString::fromLatin1(kQueries[state.range(0)]));
    for (auto _ : state)
        benchmark::DoNotOptimize(table->marks(query, LinkSearchText::Fields::Library));
    state.SetLabel(kQueries[state.range(0)]);
}

// The whole of a search off the main thread: the folded block searched, then the candidates (every link, in
// library order) picked by its marks.
void BM_RunnerFilter(benchmark::State& state)
{
    Library& lib = Library::shared();
    std::vector<qsizetype> every(size_t(lib.h.store->links().size()));
    std::iota(every.begin(), every.end(), qsizetype(0));
    const SearchRunner::Search search{lib.h.store->links(),
                                      lib.h.store->searchText(),
                                      std::move(every),
                                      LinkSearchText::foldQuery(QString::fromLatin1(kQueries[state.range(0)])),
                                      LinkSearchText::Fields::Library,
                                      {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchRunner::filter(search, [] { return false; }));
    state.SetLabel(kQueries[state.range(0)]);
}

void BM_RepaintOnly(benchmark::State& state)
{
    Library& lib = Library::shared();
    QWidget& widget = state.range(0) == 0 ? static_cast<QWidget&>(*lib.popover) : *lib.pane;
    for (auto _ : state)
        draw(widget);
    state.SetLabel(state.range(0) == 0 ? "popover" : "library pane");
}

BENCHMARK(BM_PlainScan)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldedScan)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerFilter)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopoverKeystrokeToRepaint)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryKeystrokeToRepaint)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryBurstAfterLastKey)->Unit(benchmark::kMillisecond);

} // namespace

BRAMBIN_QT_BENCHMARK_MAIN()
