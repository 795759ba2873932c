#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <limits>
#include <malloc.h>

// main() of a benchmark of core code. Freed memory stays with the process, so every iteration does the same
// work. Otherwise glibc decides from the sizes freed so far whether to hand the heap back to the system, and
// the next iteration pays for faulting it in again: on a virtual machine that alone moved timings by half,
// differently for each benchmark. Every benchmark of the program runs under the same setting.
inline int runCoreBenchmarks(int argc, char** argv)
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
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
