// Resolving colour tokens and drawing cached icons must cost nothing a list of 100,000 rows would feel. Each
// pair below does the same drawing twice: once with a constant colour, once through the design system; the
// ratio of their times is the design system's cost.
#include "QtBenchMain.h"
#include "base/Defaults.h"
#include "design/Design.h"
#include "design/DuoIcon.h"
#include "design/Look.h"
#include "support/FakeAppearance.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kResolutions = 1'000'000;
constexpr int kIcons = 1'000;

struct Scene
{
    Defaults defaults;
    FakeAppearance desktop;
    Design design{defaults, desktop};
    QWidget window;
    QWidget* row = nullptr;
    QStringList icons;
    std::vector<ColorPair> opaque;

    Scene()
    {
        design.install();
        defaults.setValue(QString::fromLatin1(Accents::kKey), QStringLiteral("plum"));
        // A row three levels down a window whose sidebar is forced dark, as in the library window.
        auto* sidebar = new QWidget(&window);
        Design::forceScheme(sidebar, ColorScheme::Dark);
        auto* list = new QWidget(&window);
        row = new QWidget(new QWidget(list));
        for (const NamedColor& token : DS::kTokens) {
            if (token.pair.darkOpacity == 1 && token.pair.lightOpacity == 1)
                opaque.push_back(token.pair);
        }
        icons = QDir(QString::fromLatin1(DuoIcon::kRoot)).entryList();
        for (QString& name : icons)
            name.chop(4);
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

QImage canvas()
{
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

QRect cell(int i, int side)
{
    const int perRow = 512 / side;
    return QRect((i % perRow) * side, ((i / perRow) % perRow) * side, side, side);
}

void BM_FillConstant(benchmark::State& state)
{
    QImage image = canvas();
    QPainter painter(&image);
    const QColor constant(0x111213);
    for (auto _ : state) {
        for (int i = 0; i < kResolutions; ++i)
            painter.fillRect(cell(i, 4), constant);
    }
}
BENCHMARK(BM_FillConstant)->Unit(benchmark::kMillisecond);

// Every fill asks for its colour afresh: the widget's appearance (walking up to the window), the stored
// accent, then the token, as a paint that makes its Look per row would. Only the opaque tokens, so that
// both sides fill without blending and the difference is the resolution.
void BM_FillResolvedTokens(benchmark::State& state)
{
    Scene& s = scene();
    QImage image = canvas();
    QPainter painter(&image);
    for (auto _ : state) {
        for (int i = 0; i < kResolutions; ++i) {
            const Look look(s.row);
            painter.fillRect(cell(i, 4), look(s.opaque[size_t(i) % s.opaque.size()]));
        }
    }
}
BENCHMARK(BM_FillResolvedTokens)->Unit(benchmark::kMillisecond);

void BM_ResolveTokensOnly(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        for (int i = 0; i < kResolutions; ++i) {
            const Look look(s.row);
            benchmark::DoNotOptimize(look(DS::kTokens[size_t(i) % DS::kTokens.size()].pair));
        }
    }
}
BENCHMARK(BM_ResolveTokensOnly)->Unit(benchmark::kMillisecond);

void BM_FillConstant18(benchmark::State& state)
{
    QImage image = canvas();
    QPainter painter(&image);
    const QColor constant(0x6E7781);
    for (auto _ : state) {
        for (int i = 0; i < kIcons; ++i)
            painter.fillRect(cell(i, 18), constant);
    }
}
BENCHMARK(BM_FillConstant18)->Unit(benchmark::kMicrosecond);

// 1,000 icons at 18 points after their first drawing: the cached tinted copies are drawn.
void BM_DrawCachedIcons18(benchmark::State& state)
{
    Scene& s = scene();
    QImage image = canvas();
    QPainter painter(&image);
    const Look look(s.row);
    for (int i = 0; i < kIcons; ++i) // warm the cache
        DuoIcon::shared().paint(painter, cell(i, 18), s.icons[i % s.icons.size()], look(DS::muted));
    for (auto _ : state) {
        for (int i = 0; i < kIcons; ++i)
            DuoIcon::shared().paint(painter, cell(i, 18), s.icons[i % s.icons.size()], look(DS::muted));
    }
}
BENCHMARK(BM_DrawCachedIcons18)->Unit(benchmark::kMicrosecond);

} // namespace

BRAMBIN_QT_BENCHMARK_MAIN()
