// One frame of the liquid drop (the model's shape, then blur and cut, and the whole view with its content row)
// against one plain QPainter fill of the same image: a frame must fit a 60 Hz display frame (16.7 ms) with room
// to spare.
#include "QtBenchMain.h"
#include "base/Defaults.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "toasts/LiquidStage.h"
#include "toasts/view/LiquidDropRaster.h"
#include "toasts/view/LiquidToastView.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const NotchMetrics kNotch{0, 32}; // 520 x 150 points

void BM_DropFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    Defaults defaults;
    Motion motion(defaults);
    FakeClock clock;
    LiquidModel model(kNotch, motion, clock);
    model.frame(clock.now());
    int ms = 0;
    for (auto _ : state) {
        // Walk through the growth so every shape (neck, drop, pill) is drawn.
        const LiquidModel::Frame f = model.frame(clock.now().addMSecs(ms));
        ms = (ms + 17) % 600;
        benchmark::DoNotOptimize(LiquidDropRaster::render(f, kNotch, ratio));
    }
}
BENCHMARK(BM_DropFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole view as the panel draws it: outline, rim, icon, texts and Undo, on a finished pill.
void BM_DropFrameWithContent(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    Defaults defaults;
    Motion motion(defaults);
    FakeClock clock;
    auto model = std::make_shared<LiquidModel>(kNotch, motion, clock);
    model->setContent({QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"),
                       QStringLiteral("A page title long enough to be cut at the end of the pill"), [] {}},
                      clock.now());
    LiquidStage stage;
    stage.setModel(model);
    LiquidToastView view(stage, clock);
    QImage image(int(520 * ratio), int(150 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    model->frame(clock.now());
    clock.advance(std::chrono::milliseconds(700));
    for (auto _ : state) {
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DropFrameWithContent)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlainFill(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    for (auto _ : state) {
        QImage image(int(520 * ratio), int(150 * ratio), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::black);
        painter.end();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PlainFill)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BRAMBIN_QT_BENCHMARK_MAIN()
