// The profiler's cost per profiled call: one Push and its Pop on the runner's own clock, in a
// tree already built (the state of every frame after the first), as a built-in called from a
// script inside the game step meets it. Reported per call pair, and beside it the cost of the
// same calls while profiling is off (the test instrumented code makes).
#include <benchmark/benchmark.h>

#include "runner/core/profiler.h"
#include "runner/core/timing.h"

namespace {

void StartProfiling()
{
    Timing_Init();
    g_Profiler.Init(nullptr, 0);
    g_Profiler.Enable(true);
    g_Profiler.BeginFrame();
    g_Profiler.BeginStep();
    g_Profiler.Push(kProfileKindCode, 12);
}

void StopProfiling()
{
    g_Profiler.Pop();
    g_Profiler.EndStep();
    g_Profiler.EndFrame();
    g_Profiler.Clean();
}

void BM_ProfiledCall(benchmark::State& state)
{
    StartProfiling();
    // A script that calls a handful of different built-ins: each call walks the script node's
    // children to its own.
    constexpr int kBuiltins = 8;
    int id = 0;
    for (auto _ : state) {
        ProfileScope call(kProfileKindBuiltin, id);
        benchmark::ClobberMemory();
        id = (id + 1) % kBuiltins;
    }
    StopProfiling();
}
BENCHMARK(BM_ProfiledCall);

void BM_CallWithProfilingOff(benchmark::State& state)
{
    g_bProfile = false;
    int id = 0;
    for (auto _ : state) {
        ProfileScope call(kProfileKindBuiltin, id);
        benchmark::ClobberMemory();
        id = (id + 1) % 8;
    }
}
BENCHMARK(BM_CallWithProfilingOff);

}  // namespace
