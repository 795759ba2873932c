// Selecting a link whose title is one unbroken word of 2,048 or 100,000 letters: the inspector beside the
// links pane takes the link, lays itself out and draws its preview card with the folded title. The goals are
// 5 ms at 2,048 letters and 50 ms at 100,000; the title is laid out once per width and only as far as the
// lines it shows.

#include "QtBenchMain.h"
#include "design/ScreenStyles.h"
#include "details/view/LinkDetailsPane.h"
#include "linkactions/Pasteboard.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"
#include "widgets/PreviewCard.h"

#include <QImage>
#include <QLayout>

namespace {

class NoPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString&) override {}
};

void selectLongTitle(benchmark::State& state)
{
    const qsizetype letters = state.range(0);
    StoreHarness h;
    LibraryNav nav;
    NoPasteboard pasteboard;
    RecordingNotice notice;
    Motion motion{h.defaults};
    // Two such links, so that every selection is of another link.
    QList<SavedLink> links;
    for (const char* name : {"a", "b"}) {
        SavedLink link = StoreHarness::link(QString(letters, QLatin1Char(name[0])), QStringLiteral("Dev"));
        link.url = QStringLiteral("https://%1.example/").arg(QLatin1String(name));
        links << link;
    }
    h.writeLinks(links);
    h.open();
    LinkDetailsPane inspector(LinkDetailsPane::Services{*h.store,
                                                        nav,
                                                        h.defaults,
                                                        ControlKit{motion, h.clock},
                                                        h.scheduler,
                                                        pasteboard,
                                                        notice,
                                                        nullptr,
                                                        nullptr,
                                                        nullptr,
                                                        {},
                                                        {},
                                                        QString(),
                                                        {},
                                                        {},
                                                        {}},
                              h.store->links().at(1));
    inspector.resize(DS::Style::detailsPane.width, 720);
    inspector.show();
    QImage card(QSize(DS::Style::detailsPane.width, 720), QImage::Format_ARGB32_Premultiplied);
    int next = 0;
    for (auto _ : state) {
        inspector.setLink(h.store->links().at(next));
        next = 1 - next;
        inspector.layout()->activate();
        inspector.findChild<QWidget*>(QStringLiteral("previewCard"))->render(&card);
        benchmark::DoNotOptimize(card.constBits());
    }
    state.counters["letters"] = double(letters);
}
BENCHMARK(selectLongTitle)->Arg(2048)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BRAMBIN_QT_BENCHMARK_MAIN()
