// Opening All links over a 100,000-link library: the list model takes the section list, the view lays it out
// and paints its first frame offscreen, as rows and as cards. The goal is well under 100 ms per opening.

#include "QtBenchMain.h"
#include "base/Defaults.h"
#include "library/LibraryNav.h"
#include "linkactions/Pasteboard.h"
#include "links/LinkSelection.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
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
        LinksView view({*library.h.store,
                        library.nav,
                        library.h.defaults,
                        library.motion,
                        library.h.clock,
                        library.pasteboard,
                        library.notice,
                        nullptr,
                        nullptr,
                        nullptr,
                        {}},
                       selection);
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

} // namespace

BRAMBIN_QT_BENCHMARK_MAIN()
