// What the "No links match" states cost while they sit on screen with their icon bobbing: the popover's and
// the links pane's, each shown in an offscreen window under the real event loop for two seconds at a time.
// paints_per_second counts the widget's paint events; cpu_percent is the process's CPU time over that time.
// The reference is the same state with motion reduced, where nothing moves.

#include "QtBenchMain.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "links/LinksHeader.h"
#include "links/view/LinksEmptyState.h"
#include "motion/Motion.h"
#include "popover/view/EmptyState.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <ctime>
#include <memory>

namespace {

constexpr int kSeconds = 2;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

template <class Make> void idle(benchmark::State& state, Make make)
{
    Defaults defaults;
    defaults.setValue(QStringLiteral("animations"), state.range(0) == 0);
    const Motion motion(defaults);
    SystemClock clock;
    std::unique_ptr<QWidget> widget = make(motion, clock);
    PaintCounter counter;
    widget->installEventFilter(&counter);
    widget->show();
    QCoreApplication::processEvents();
    double cpu = 0;
    int paints = 0;
    for (auto _ : state) {
        counter.paints = 0;
        const double start = processSeconds();
        QEventLoop loop;
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += processSeconds() - start;
        paints += counter.paints;
    }
    const double seconds = double(state.iterations() * kSeconds);
    state.counters["paints_per_second"] = paints / seconds;
    state.counters["cpu_percent"] = 100 * cpu / seconds;
}

void BM_PopoverNoMatch(benchmark::State& state)
{
    idle(state, [](const Motion& motion, const Clock& clock) {
        auto empty = std::make_unique<EmptyState>(motion, clock);
        empty->setState(false, QStringLiteral("zeppelin"), QStringLiteral("Ctrl+D"));
        empty->resize(384, empty->heightForWidth(384));
        return empty;
    });
}

void BM_LinksPaneNoMatch(benchmark::State& state)
{
    idle(state, [](const Motion& motion, const Clock& clock) {
        auto empty = std::make_unique<LinksEmptyState>(motion, clock);
        empty->setState(LinksHeader::emptyState(LibrarySection::fixed(LibrarySection::Kind::All),
                                                QStringLiteral("zeppelin"), 30, QStringLiteral("Ctrl+D")));
        empty->resize(700, 500);
        return empty;
    });
}

// Argument 1: motion reduced (the reference); 0: the icon bobs.
BENCHMARK(BM_PopoverNoMatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LinksPaneNoMatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BRAMBIN_QT_BENCHMARK_MAIN()
