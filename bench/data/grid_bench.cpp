// ds_grid_get and ds_grid_set through the compiled-code entries, as the game's board code calls
// them: checked (debug) and fast (release) modes, over a 10 x 22 board, in ns per call.
#include <benchmark/benchmark.h>

#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"

namespace {

constexpr int kW = 10, kH = 22;

void Run(benchmark::State& state, bool debug, bool set)
{
    Setup_SetupDataStructureFunctions(debug);
    g_DsDebugMode = debug;
    int g = VXKVL_ds_grid_create(kW, kH);
    RValue value = MakeReal(1);
    RValue result = MakeUndefined();
    int x = 0, y = 0;
    double sum = 0;
    for (auto _ : state) {
        if (set) {
            VXKVL_ds_grid_set(g, x, y, value);
        } else {
            VXKVL_ds_grid_get(result, g, x, y);
            sum += result.val;
        }
        if (++x == kW) {
            x = 0;
            if (++y == kH) y = 0;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    FreeAllDataStructures();
}

void BM_ds_grid_get_checked(benchmark::State& state) { Run(state, true, false); }
void BM_ds_grid_get_fast(benchmark::State& state) { Run(state, false, false); }
void BM_ds_grid_set_checked(benchmark::State& state) { Run(state, true, true); }
void BM_ds_grid_set_fast(benchmark::State& state) { Run(state, false, true); }

}  // namespace

BENCHMARK(BM_ds_grid_get_checked);
BENCHMARK(BM_ds_grid_get_fast);
BENCHMARK(BM_ds_grid_set_checked);
BENCHMARK(BM_ds_grid_set_fast);
