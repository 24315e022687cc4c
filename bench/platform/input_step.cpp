// The input step runs first in every game step: its copy of the window's input and its clear of
// the last step's edges, with a key and a button changing each time.
#include <benchmark/benchmark.h>

#include "runner/platform/input.h"
#include "runner/platform/input_view.h"

static void BM_InputStep(benchmark::State& state)
{
    IO_Init();
    int i = 0;
    for (auto _ : state) {
        View_KeyDown(37 + (i & 3), false);
        View_KeyUp(37 + ((i + 2) & 3));
        View_MouseButton(1 + (i % 5), (i & 1) != 0);
        IO_Start_Step();
        benchmark::DoNotOptimize(IO_KeyDown[37]);
        ++i;
    }
    IO_Quit();
}
BENCHMARK(BM_InputStep);

static void BM_KeyQuery(benchmark::State& state)
{
    IO_Init();
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IO_Key_Down(k));
        k = (k + 7) & 511;  // half the codes out of range
    }
    IO_Quit();
}
BENCHMARK(BM_KeyQuery);
