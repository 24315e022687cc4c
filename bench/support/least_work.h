// A benchmark's fixed counts of iterations and its minimum times as the bench states them, or the
// least where the run is a smoke run (VX_BENCH_SMOKE set, as the test tree's bench_smoke tests
// set it): each benchmark once, to show that its work still runs, with no figure worth reading.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace vx_bench {

inline bool Smoke()
{
    static const bool smoke = std::getenv("VX_BENCH_SMOKE") != nullptr;
    return smoke;
}

inline benchmark::IterationCount Iterations(benchmark::IterationCount n) { return Smoke() ? 1 : n; }

// The library takes no minimum time of 0; one this short ends the run after its first iteration.
inline double MinTime(double seconds) { return Smoke() ? 1e-9 : seconds; }

}  // namespace vx_bench
