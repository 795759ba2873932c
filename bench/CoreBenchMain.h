#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// main() of a benchmark of core code. The allocator runs with the settings the application runs with (glibc's
// own), so a benchmark pays what the application pays for faulting memory in again.
inline int runCoreBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#define BRAMBIN_CORE_BENCHMARK_MAIN()                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return runCoreBenchmarks(argc, argv);                                                                          \
    }
