// What a person sees in the library window over a 100,000-link library (or one of --links=N): the real window shown at
// its default size on a desktop of the program's own (an X server, a window manager, accessibility on; see
// BenchDesktop), each step's input given as a person gives it (the wheel and the keys through the X server, a sort
// chosen in its menu), and timed until the X server holds the frame that shows its outcome. Beside each time, the
// event loop's longest stall during the step (the longest any one event kept it busy; beside it, the most time on the
// CPU any one event took, which tells the event's own work from the machine's load), and the step's floor measured in
// the same run:
//   - a search key, the first key of a session: a plain case-insensitive scan of the titles and addresses
//     (goal: at most 1.2 times the scan);
//   - the window's first show, to its first frame and until idle (goal: no event longer than 100 ms at 1,000,000
//     links): one repaint of the whole window with nothing changed;
//   - the first Title A–Z of a session (goal: 100 ms), a later sort (goal: 16 ms), a wheel step in the grid and in
//     the list, the selection moved by Down (goal: 8 ms each): one repaint of the links with nothing changed, on the
//     screen as the step's frame is.
#include "BenchDesktop.h"
#include "BenchMeasure.h"
#include "BenchWords.h"
#include "app/librarywindow/LibraryScreens.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Clock.h"
#include "design/controls/DSSearch.h"
#include "links/LinkSelection.h"
#include "links/view/LinksControls.h"
#include "links/view/LinksPane.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "navigation/SectionLinks.h"
#include "support/Part.h"
#include "support/PlainScreens.h"
#include "support/StoreHarness.h"
#include "toasts/NoticeModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

// The library's size: 100,000 links, or the count given as --links=N (1,000,000 for the large library).
int& linkCount()
{
    static int count = 100'000;
    return count;
}

// The application, watching every event it hands out: how long the longest kept the loop busy, and when the
// first frame that painted the links after a change was done.
class WatchedApp : public QApplication
{
public:
    using QApplication::QApplication;

    // The widget whose paints count as the frame: the links view's, or the window's for a whole repaint.
    void watch(QWidget* viewport) { m_viewport = viewport; }
    // From now on: the stall is measured afresh and no frame is done yet.
    void restart()
    {
        m_stall = 0;
        m_stallCpu = 0;
        m_changedAt = -1;
        m_frameAt = -1;
        m_painted = false;
        m_cpuAt = threadCpuNs();
        m_cpu = 0;
    }
    // What the step changed is in; the next paint of the links shows it.
    void changed()
    {
        m_changedAt = m_clock.nsecsElapsed();
        m_frameAt = -1;
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    qint64 frameAt() const { return m_frameAt; }
    double stallMs() const { return double(m_stall) / 1e6; }
    double stallCpuMs() const { return double(m_stallCpu) / 1e6; }
    // The GUI thread's time on the CPU from restart() until the frame was done.
    double cpuMs() const { return double(m_cpu) / 1e6; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        const qint64 start = m_clock.nsecsElapsed();
        const qint64 cpuStart = m_depth == 0 ? threadCpuNs() : 0;
        ++m_depth;
        const bool paintsLinks = event->type() == QEvent::Paint && receiver == m_viewport;
        const qint64 paintCpu = m_paints ? threadCpuNs() : 0;
        const bool handled = QApplication::notify(receiver, event);
        if (m_paints && event->type() == QEvent::Paint) {
            const QRect drawn = static_cast<QPaintEvent*>(event)->rect();
            std::fprintf(stderr, "  paint %.2f ms %s %s %dx%d\n", double(threadCpuNs() - paintCpu) / 1e6,
                         receiver->metaObject()->className(), qPrintable(receiver->objectName()), drawn.width(),
                         drawn.height());
        }
        --m_depth;
        if (paintsLinks && m_changedAt >= 0 && start >= m_changedAt)
            m_painted = true;
        if (m_depth == 0) {
            const qint64 end = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs() - cpuStart;
            m_stall = std::max(m_stall, end - start);
            m_stallCpu = std::max(m_stallCpu, cpu);
            if (m_longMs >= 0 && double(end - start) / 1e6 >= m_longMs)
                std::fprintf(stderr, "  event %d to %s: %.1f ms (%.1f ms on the CPU)\n", int(event->type()),
                             receiver->metaObject()->className(), double(end - start) / 1e6, double(cpu) / 1e6);
            // The frame is done when the outermost event that painted the links returns (and flushed them to the
            // window) and the X server has taken its pixels.
            if (m_painted && m_frameAt < 0) {
                BenchDesktop::sync();
                m_frameAt = m_clock.nsecsElapsed();
                m_cpu = threadCpuNs() - m_cpuAt;
                m_painted = false;
            }
        }
        return handled;
    }

private:
    // The time this thread has run on a CPU: under a loaded machine an event's wall time also holds the time the
    // thread waited for one.
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    QElapsedTimer m_clock{[] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }()};
    QWidget* m_viewport = nullptr;
    // With BRAMBIN_BENCH_LONG_EVENTS=<ms> set, each outermost event at least that long is printed to stderr with
    // its type and receiver, to find what a long stall was.
    double m_longMs = qEnvironmentVariableIsSet("BRAMBIN_BENCH_LONG_EVENTS")
                          ? qEnvironmentVariable("BRAMBIN_BENCH_LONG_EVENTS").toDouble()
                          : -1;
    // With BRAMBIN_BENCH_PAINTS set, every widget drawn, with the time its own drawing took and the bounds drawn.
    bool m_paints = qEnvironmentVariableIsSet("BRAMBIN_BENCH_PAINTS");
    int m_depth = 0;
    qint64 m_stall = 0;
    qint64 m_stallCpu = 0;
    qint64 m_changedAt = -1;
    qint64 m_frameAt = -1;
    qint64 m_cpuAt = 0;
    qint64 m_cpu = 0;
    bool m_painted = false;
};

// The desktop of the run, made in main() before the application and ended after it.
BenchDesktop* theDesktop = nullptr;
BenchDesktop& desktop()
{
    return *theDesktop;
}
constexpr xcb_keysym_t kBackspace = 0xff08;
constexpr xcb_keysym_t kDown = 0xff54;
constexpr xcb_keysym_t kUp = 0xff52;

WatchedApp& app()
{
    return *static_cast<WatchedApp*>(QCoreApplication::instance());
}

// The folders of the harnesses made once for the run and never destroyed (see steady()): removed as the run ends, or
// each run at 1,000,000 links would leave half a gigabyte behind.
QStringList& keptFolders()
{
    static QStringList folders;
    return folders;
}

// The library written once, for every window of the run.
StoreHarness& files()
{
    static StoreHarness* harness = [] {
        auto* made = new StoreHarness;
        made->writeLinks(BenchWords::library(linkCount()));
        keptFolders().append(made->dir.path());
        return made;
    }();
    return *harness;
}

// A session: the store opened over the library (in a data folder of its own), the window made, filled and
// shown at its default size.
struct Session
{
    StoreHarness h;
    SystemClock clock;
    LibraryNav nav;
    Motion motion{h.defaults};
    NoticeModel notices{motion, h.scheduler};
    std::unique_ptr<LibraryWindow> window;
    LinksPane* pane = nullptr;
    LinksView* links = nullptr;
    QLineEdit* field = nullptr;

    // `shown`: false leaves the window made and filled but not yet shown (see show()).
    explicit Session(bool shown = true)
    {
        QFile::copy(files().dir.path() + QStringLiteral("/links.json"), h.dir.path() + QStringLiteral("/links.json"));
        h.defaults.setValue(QString::fromLatin1(SectionLinks::kSortKey), QStringLiteral("newest"));
        h.defaults.setValue(QStringLiteral("linksAsGrid"), false);
        h.open();
        nav.follow(*h.store);
        window = std::make_unique<LibraryWindow>(h.defaults, motion, clock);
        // As the application does when it makes its library window.
        h.store->beginTitleOrder();
        new LibraryView(*window, {*h.store, nav, h.defaults, motion, clock, h.scheduler}, plainScreens(notices, true));
        window->resize(LibraryWindow::kDefaultSize);
        if (shown)
            show();
    }
    void show()
    {
        window->show();
        settle();
        find();
    }
    // The pane as the window shows it now.
    void find()
    {
        LinksPane* shown = window->findChild<LinksPane*>();
        if (shown == pane) {
            app().watch(links->viewport());
            return;
        }
        pane = shown;
        links = part<LinksView>(*pane, "links");
        field = part<DSSearch>(*pane, "search")->field();
        app().watch(links->viewport());
        QObject::connect(links, &LinksView::linksChanged, links, [] { app().changed(); });
        QObject::connect(links->verticalScrollBar(), &QScrollBar::valueChanged, links, [] { app().changed(); });
        QObject::connect(&links->selection(), &LinkSelection::selectedChanged, links, [] { app().changed(); });
    }
    ~Session()
    {
        app().watch(nullptr);
        window.reset();
        h.close();
    }

    // Runs the event loop for a while: what a person's pause lets the window do.
    static void settle(int ms = 100)
    {
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The window active, as after a person's click on it, with the keyboard in `widget`.
    void focus(QWidget* widget)
    {
        window->activateWindow();
        QElapsedTimer waited;
        waited.start();
        while (QApplication::activeWindow() != window.get() && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (QApplication::activeWindow() != window.get())
            qFatal("the library window never became active");
        widget->setFocus(Qt::MouseFocusReason);
        settle(50);
    }
    // A pause, then until the search is answered and drawn.
    void idle()
    {
        settle();
        find();
        while (pane->searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        settle(50);
        find();
    }

    // Posts `input` to the loop and runs it until the frame showing the change is painted and `done` holds;
    // answers the seconds from the post to that frame, or nothing when no such frame came within ten seconds.
    std::optional<double> step(
        const std::function<void()>& input, const std::function<bool()>& done = [] { return true; })
    {
        find();
        app().restart();
        const qint64 start = app().now();
        input();
        while (app().frameAt() < 0 || !done()) {
            if (app().now() - start > 10'000'000'000)
                return std::nullopt;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return double(app().frameAt() - start) / 1e9;
    }

    // A letter typed into the search field (which has the keyboard).
    void key(const QString& text)
    {
        desktop().key(text == QLatin1String("\b") ? kBackspace : xcb_keysym_t(text.at(0).unicode()));
    }
    // The sort menu's item for `value`, chosen as a click on it does, through the loop.
    void sort(const QString& value)
    {
        QString label;
        for (const SectionLinks::Sort& sort : SectionLinks::sorts()) {
            if (sort.value == value)
                label = sort.label;
        }
        auto* menu = part<SortButton>(*pane, "sortButton")->makeMenu(pane);
        for (QAction* action : menu->actions()) {
            if (action->text() == label)
                QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(menu, &QObject::deleteLater, Qt::QueuedConnection);
    }
    // The pointer rested in the middle of the links, where the wheel turns.
    void pointAtLinks()
    {
        QWidget* target = links->viewport();
        BenchDesktop::pointAt(target->mapToGlobal(target->rect().center()));
        settle(50);
    }
    // Notches of the wheel where the pointer is: down when positive.
    static void wheel(int notches) { BenchDesktop::wheel(notches); }
    // One repaint of the links with nothing changed; of the whole window when `whole`, timed by the window's own
    // paint, within which it draws its children (the links' own paint did not come for it here, and every frame of
    // the floor waited out the step's ten seconds).
    double frame(bool whole = false)
    {
        return step([this, whole] {
                   if (whole)
                       app().watch(window.get());
                   app().changed();
                   if (whole)
                       window->update();
                   else
                       links->viewport()->update();
               })
            .value_or(0);
    }
};

// The search floor: a plain scan of every title and address for the query.
double plainScan(const QList<SavedLink>& links, const QString& query)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        int matches = 0;
        best = std::min(best, seconds([&] {
                            for (const SavedLink& link : links) {
                                if (link.title.contains(query, Qt::CaseInsensitive) ||
                                    link.url.contains(query, Qt::CaseInsensitive))
                                    ++matches;
                            }
                        }));
        benchmark::DoNotOptimize(matches);
    }
    return best;
}

double frameFloor(Session& session, bool whole = false)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round)
        best = std::min(best, session.frame(whole));
    return best;
}

// The steps' times and the longest stall among them, reported beside the floor (goals are multiples of it or
// absolute, in ms).
struct Figures
{
    benchmark::State& state;
    double total = 0;
    double cpu = 0;
    double stall = 0;
    double stallCpu = 0;

    // Takes one step's time; false when no frame showed it, and the benchmark stops with an error.
    bool take(const std::optional<double>& took)
    {
        if (!took) {
            state.SkipWithError("no frame showed the step");
            return false;
        }
        state.SetIterationTime(*took);
        total += *took;
        cpu += app().cpuMs();
        stall = std::max(stall, app().stallMs());
        stallCpu = std::max(stallCpu, app().stallCpuMs());
        return true;
    }
    void report(double floor, const char* floorName)
    {
        state.counters[std::string(floorName) + "_ms"] = floor * 1e3;
        const double steps = double(std::max<benchmark::IterationCount>(1, state.iterations()));
        state.counters["x_floor"] = total / steps / floor;
        state.counters["cpu_ms"] = cpu / steps;
        state.counters["stall_ms"] = stall;
        state.counters["stall_cpu_ms"] = stallCpu;
    }
};

Session& steady()
{
    // Made once and never destroyed: its widgets must not outlive the application, which main() ends first.
    static Session* session = [] {
        auto* made = new Session;
        keptFolders().append(made->h.dir.path());
        return made;
    }();
    return *session;
}

// The window's first show over a library just read, after a pause of the argument's milliseconds (while the order
// begun as the window was made may still be in the making, and after): from show() to the first frame that paints the
// links, and the longest event from show() until the window is idle, that is until the work begun as the window was
// made and as it showed (the order by title, the search table) is done and a pause has passed. The floor:
// one repaint of the whole window with nothing changed.
void BM_FirstShow(benchmark::State& state)
{
    Figures figures{state};
    double floor = 0;
    double idle = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(false);
        Session::settle(int(state.range(0)));
        s->find();
        state.ResumeTiming();
        // Posted, so that show() and all it does run as one event of the loop, as a click on the tray's menu does.
        const std::optional<double> took = s->step([&] {
            app().changed();
            QMetaObject::invokeMethod(s->window.get(), &QWidget::show, Qt::QueuedConnection);
        });
        const qint64 shownAt = app().now() - qint64(took.value_or(0) * 1e9);
        // The search table was begun by the show; the title order as the window was made.
        while (!s->h.store->titleOrderReady() || !s->h.store->searchTextIfMade()) {
            if (app().now() - shownAt > 60'000'000'000)
                break;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        Session::settle(300);
        state.PauseTiming();
        idle = std::max(idle, double(app().now() - shownAt) / 1e9);
        if (!figures.take(took))
            break;
        floor = frameFloor(*s, true);
        s.reset();
        state.ResumeTiming();
    }
    figures.report(floor, "frame");
    state.counters["idle_s"] = idle;
}

// A key in the search field of a window in use: from the query before it to the one after.
void BM_SearchKey(benchmark::State& state)
{
    Session& s = steady();
    const QString before = QString::fromLatin1(BenchWords::kQueries[state.range(0)]).chopped(1);
    const QString typed = QString::fromLatin1(BenchWords::kQueries[state.range(0)]).right(1);
    const double floor = plainScan(s.h.store->links(), before + typed);
    s.focus(s.field);
    Figures figures{state};
    for (auto _ : state) {
        s.field->setText(before);
        s.idle();
        const std::optional<double> took = s.step([&] { s.key(typed); }, [&] { return !s.pane->searching(); });
        if (!figures.take(took))
            break;
    }
    figures.report(floor, "scan");
    state.SetLabel(qPrintable(before + typed));
}

// The first key typed in a window just opened on a library just read, after a pause of the argument's
// milliseconds: a short one, while the order begun as the window was made may still be in the making, and a long one.
void BM_FirstKeyOfSession(benchmark::State& state)
{
    Figures figures{state};
    double floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>();
        floor = plainScan(s->h.store->links(), QStringLiteral("g"));
        s->focus(s->field);
        Session::settle(int(state.range(0)));
        s->find();
        state.ResumeTiming();
        const std::optional<double> took =
            s->step([&] { s->key(QStringLiteral("g")); }, [&] { return !s->pane->searching(); });
        if (!figures.take(took))
            break;
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    figures.report(floor, "scan");
}

// The first sort by title in a window opened on a library just read, chosen after a pause of the argument's
// milliseconds: a short one, before the title order begun as the window was made can be done, and a long one.
void BM_FirstTitleSort(benchmark::State& state)
{
    Figures figures{state};
    double floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>();
        Session::settle(int(state.range(0)));
        s->find();
        floor = frameFloor(*s);
        state.ResumeTiming();
        const std::optional<double> took = s->step([&] { s->sort(QStringLiteral("az")); });
        if (!figures.take(took))
            break;
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    figures.report(floor, "frame");
}

// A sort chosen later in the same window, each from the last: Newest first, Title Z–A, Oldest first, Title A–Z,
// By browser; the longest stall of each sort is reported beside the whole step's.
void BM_LaterSort(benchmark::State& state)
{
    Session& s = steady();
    s.field->setText(QString());
    s.idle();
    // Until the list shows it: in a large library the order is picked off the window's thread.
    s.step([&] { s.sort(QStringLiteral("az")); });
    s.idle();
    const double floor = frameFloor(s);
    const QStringList order = {"newest", "za", "oldest", "az", "browser", "az"};
    std::map<QString, double> stalls;
    qsizetype next = 0;
    Figures figures{state};
    for (auto _ : state) {
        const QString value = order.at(next++ % order.size());
        const std::optional<double> took = s.step([&] { s.sort(value); });
        if (!figures.take(took))
            break;
        stalls[value] = std::max(stalls[value], app().stallMs());
        s.idle();
    }
    figures.report(floor, "frame");
    for (const auto& [value, stall] : stalls)
        state.counters["stall_" + value.toStdString() + "_ms"] = stall;
}

// A notch of the wheel over the links (range(0): 1 the grid of cards, 0 the list), down and up in turn.
void BM_WheelStep(benchmark::State& state)
{
    const bool grid = state.range(0) != 0;
    Session& s = steady();
    s.field->setText(QString());
    s.h.defaults.setValue(QStringLiteral("linksAsGrid"), grid);
    s.idle();
    s.pointAtLinks();
    const double floor = frameFloor(s);
    int notches = 1;
    Figures figures{state};
    for (auto _ : state) {
        const std::optional<double> took = s.step([&] { Session::wheel(notches); });
        notches = -notches;
        if (!figures.take(took))
            break;
        Session::settle(20);
    }
    s.h.defaults.setValue(QStringLiteral("linksAsGrid"), false);
    s.idle();
    figures.report(floor, "frame");
    state.SetLabel(grid ? "grid" : "list");
}

// The selection moved by Down in the list, as a person reads down it (Up after every ten, so it stays near the
// top): until the frame that shows the highlight on its new row begins.
void BM_SelectionMove(benchmark::State& state)
{
    Session& s = steady();
    s.field->setText(QString());
    s.idle();
    s.focus(s.links);
    const double floor = frameFloor(s);
    int moved = 0;
    Figures figures{state};
    for (auto _ : state) {
        const xcb_keysym_t key = moved++ % 20 < 10 ? kDown : kUp;
        const std::optional<double> took = s.step([&] { desktop().key(key); });
        if (!figures.take(took))
            break;
        // The highlight's glide ends before the next key, as between a person's presses.
        Session::settle(250);
    }
    figures.report(floor, "frame");
}

BENCHMARK(BM_FirstShow)->Arg(300)->Arg(3000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKey)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeyOfSession)->Arg(300)->Arg(3000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTitleSort)->Arg(300)->Arg(3000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterSort)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep)->Arg(1)->Arg(0)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionMove)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchDesktop desk;
    theDesktop = &desk;
    WatchedApp watched(argc, argv);
    desk.start();
    benchmark::Initialize(&argc, argv);
    for (int at = 1; at < argc; ++at) {
        const QByteArray arg(argv[at]);
        if (arg.startsWith("--links="))
            linkCount() = arg.mid(8).toInt();
    }
    benchmark::AddCustomContext("links", std::to_string(linkCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& folder : std::as_const(keptFolders()))
        QDir(folder).removeRecursively();
    return 0;
}
