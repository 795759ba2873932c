// Sampling a spring against Qt's own OutCubic easing, and advancing a screenful of icon choreographies: both
// must be cheap enough for 100 animated rows at display rate.
#include "base/Defaults.h"
#include "motion/Choreo.h"
#include "motion/Motion.h"
#include "motion/Moves.h"
#include "support/FakeScheduler.h"

#include <QEasingCurve>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

constexpr int kSamples = 1'000'000;

template <class Sample> double sampleAll(Sample sample)
{
    double sum = 0;
    for (int i = 0; i < kSamples; ++i)
        sum += sample(double(i) / kSamples);
    return sum;
}

double springDirect(double p)
{
    return Motion::snappy().valueForProgress(p);
}

void BM_SpringSamples(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sampleAll(springDirect));
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SpringSamples)->Unit(benchmark::kMillisecond);

// The spring as QVariantAnimation meets it: through the QEasingCurve custom type.
void BM_SpringEasingCurveSamples(benchmark::State& state)
{
    const QEasingCurve curve = Motion::snappy().easingCurve();
    for (auto _ : state)
        benchmark::DoNotOptimize(sampleAll([&curve](double p) { return curve.valueForProgress(p); }));
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SpringEasingCurveSamples)->Unit(benchmark::kMillisecond);

void BM_OutCubicSamples(benchmark::State& state)
{
    const QEasingCurve curve(QEasingCurve::OutCubic);
    for (auto _ : state)
        benchmark::DoNotOptimize(sampleAll([&curve](double p) { return curve.valueForProgress(p); }));
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_OutCubicSamples)->Unit(benchmark::kMillisecond);

// Both in one run, so the ratio comes from the same machine state: springRatio is spring time over OutCubic
// time for the same million samples.
void BM_SpringOverOutCubic(benchmark::State& state)
{
    const QEasingCurve outCubic(QEasingCurve::OutCubic);
    const QEasingCurve spring = Motion::snappy().easingCurve();
    double springSeconds = 0, easingSeconds = 0, outCubicSeconds = 0;
    const auto timed = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        springSeconds += timed([] { return sampleAll(springDirect); });
        easingSeconds += timed([&] { return sampleAll([&spring](double p) { return spring.valueForProgress(p); }); });
        outCubicSeconds +=
            timed([&] { return sampleAll([&outCubic](double p) { return outCubic.valueForProgress(p); }); });
    }
    state.counters["springRatio"] = springSeconds / outCubicSeconds;
    state.counters["springEasingRatio"] = easingSeconds / outCubicSeconds;
}
BENCHMARK(BM_SpringOverOutCubic)->Unit(benchmark::kMillisecond)->Iterations(5);

// 100 rows' icons, each playing the default hop, restarted in turn; one iteration draws one display frame
// of all of them and moves time on by 16 ms.
void BM_ChoreoFrame100Icons(benchmark::State& state)
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    Motion motion(defaults);
    std::vector<std::unique_ptr<Choreo>> icons;
    for (int i = 0; i < 100; ++i) {
        icons.push_back(std::make_unique<Choreo>(motion, clock, scheduler));
        icons.back()->setBeats(Moves::icon(QStringLiteral("row-icon")));
        icons.back()->setTrigger(0);
    }
    int frame = 0;
    for (auto _ : state) {
        // Keep every icon busy: each one starts again every 40 frames, staggered.
        for (int i = frame % 40; i < 100; i += 40)
            icons[i]->setTrigger(frame);
        double sum = 0;
        for (const auto& icon : icons)
            sum += icon->pose().y;
        benchmark::DoNotOptimize(sum);
        scheduler.advance(std::chrono::milliseconds(16));
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ChoreoFrame100Icons)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
