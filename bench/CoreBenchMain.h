#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// main() of a benchmark, under `Application` (a GUI one where the bench needs windows or a display). The
// allocator runs with the settings the application runs with (glibc's own), so a benchmark pays what the
// application pays for faulting memory in again.
template <typename Application = QCoreApplication> int runBenchmarksUnder(int argc, char** argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int runCoreBenchmarks(int argc, char** argv)
{
    return runBenchmarksUnder<QCoreApplication>(argc, argv);
}

#define BRAMBIN_CORE_BENCHMARK_MAIN()                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return runCoreBenchmarks(argc, argv);                                                                          \
    }
