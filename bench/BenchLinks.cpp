// Opening All links over a 100,000-link library: the list model takes the section list, the view lays it out
// and paints its first frame offscreen, as rows and as cards. The goal is well under 100 ms per opening.

#include "QtBenchMain.h"
#include "base/Defaults.h"
#include "linkactions/Pasteboard.h"
#include "links/LinkSelection.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <memory>

namespace {

constexpr int kLinks = 100'000;

const char* const kWords[] = {"rust",   "design", "compiler", "garden", "recipe",  "typography", "kernel",
                              "travel", "budget", "camera",   "guitar", "physics", "startup",    "python"};
const char* const kFolders[] = {"Inbox", "Dev", "Design", "Reading", "News", "Video"};

class NoPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString&) override {}
};

// One store of 100,000 links for every benchmark of the program.
struct Library
{
    StoreHarness h;
    LibraryNav nav;
    NoPasteboard pasteboard;
    RecordingNotice notice;
    Motion motion{h.defaults};

    Library()
    {
        QRandomGenerator random(7);
        QList<SavedLink> links;
        links.reserve(kLinks);
        for (int i = 0; i < kLinks; ++i) {
            QStringList title;
            for (int w = 0; w < 5; ++w)
                title << QString::fromLatin1(kWords[random.bounded(int(std::size(kWords)))]);
            SavedLink link =
                SavedLink::make(QStringLiteral("https://site%1.example/page/%2").arg(i % 977).arg(i), title.join(u' '),
                                QString::fromLatin1(kFolders[random.bounded(int(std::size(kFolders)))]),
                                h.clock.now().addSecs(-60 * i));
            link.source = QStringLiteral("Firefox");
            links << link;
        }
        h.writeLinks(links);
        h.open();
    }
    static Library& shared()
    {
        static Library library;
        return library;
    }
    // What a links view needs, without previews, site icons or application icons.
    LinksView::Services services()
    {
        return {*h.store, nav, h.defaults, motion, h.clock, pasteboard, notice, nullptr, nullptr, nullptr, {}};
    }
};

void openAllLinks(benchmark::State& state, bool grid)
{
    Library& library = Library::shared();
    library.h.defaults.setValue(QStringLiteral("linksAsGrid"), grid);
    const QList<SavedLink> links = library.h.store->active();
    QImage frame(QSize(1000, 700) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        LinkSelection selection;
        LinksView view(library.services(), selection);
        view.resize(1000, 700);
        view.setSection(LibrarySection::fixed(LibrarySection::Kind::All), links);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["links"] = double(links.size());
}

void BM_OpenAllLinksAsRows(benchmark::State& state)
{
    openAllLinks(state, false);
}
BENCHMARK(BM_OpenAllLinksAsRows)->Unit(benchmark::kMillisecond);

void BM_OpenAllLinksAsCards(benchmark::State& state)
{
    openAllLinks(state, true);
}
BENCHMARK(BM_OpenAllLinksAsCards)->Unit(benchmark::kMillisecond);

// One step of the wheel through the grid of All links: the view moves on by a few lines and draws its next
// frame offscreen. The reference draws the same frame of plain rectangles, one per visible card.
struct GridScroll
{
    LinkSelection selection;
    QImage frame{QSize(1000, 700) * 2, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<LinksView> view;

    GridScroll()
    {
        Library& library = Library::shared();
        library.h.defaults.setValue(QStringLiteral("linksAsGrid"), true);
        frame.setDevicePixelRatio(2);
        view = std::make_unique<LinksView>(library.services(), selection);
        view->resize(1000, 700);
        view->setSection(LibrarySection::fixed(LibrarySection::Kind::All), library.h.store->active());
        view->render(&frame);
    }
    // Scrolls down by `step` points, back to the top past the end, and draws the frame.
    void step(int step)
    {
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
        view->render(&frame);
    }
};

constexpr int kWheelStep = 120;

void BM_GridScrollStep(benchmark::State& state)
{
    GridScroll grid;
    for (auto _ : state)
        grid.step(kWheelStep);
    benchmark::DoNotOptimize(grid.frame.constBits());
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMillisecond);

// Back and forth over the same few screens, as reading up and down a part of the grid does.
void BM_GridScrollBackAndForth(benchmark::State& state)
{
    GridScroll grid;
    int direction = 1;
    int moved = 0;
    for (auto _ : state) {
        grid.step(direction * kWheelStep);
        moved += direction;
        if (moved == 10 || moved == 0)
            direction = -direction;
    }
    benchmark::DoNotOptimize(grid.frame.constBits());
}
BENCHMARK(BM_GridScrollBackAndForth)->Unit(benchmark::kMillisecond);

} // namespace

BRAMBIN_QT_BENCHMARK_MAIN()
