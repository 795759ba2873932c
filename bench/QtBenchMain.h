#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// main() of a benchmark that draws widgets or text: an offscreen application for the fonts and widgets, no
// window ever shown.
#define BRAMBIN_QT_BENCHMARK_MAIN()                                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
