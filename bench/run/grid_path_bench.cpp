// mp_grid_path's search on a 200 x 200 grid with 30% of the cells blocked at random (a fixed
// seed, the first whose corners are joined), corner to corner with and without diagonals; the time
// per path is the figure.
#include <benchmark/benchmark.h>

#include <random>

#include "runner/instance/path.h"
#include "runner/run/functions/motion_grid.h"

namespace {

constexpr int kCells = 200, kSize = 16;

CGrid* MakeGrid(unsigned seed)
{
    auto* grid = new CGrid(0, 0, kCells, kCells, kSize, kSize);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int c = 0; c < kCells; ++c)
        for (int r = 0; r < kCells; ++r)
            if (percent(rng) < 30) grid->Set(c, r, kGridBlocked);
    // The corners stay open so that every run searches.
    grid->Set(0, 0, kGridFree);
    grid->Set(kCells - 1, kCells - 1, kGridFree);
    return grid;
}

void GridPath(benchmark::State& state)
{
    CPath path;
    const bool diagonal = state.range(0) != 0;
    const int far = kCells * kSize - kSize / 2;
    CGrid* grid = nullptr;
    for (unsigned seed = 1; !grid; ++seed) {
        grid = MakeGrid(seed);
        if (!grid->FindPath(&path, kSize / 2, kSize / 2, far, far, false)) {
            delete grid;
            grid = nullptr;
        }
    }
    int found = 0;
    for (auto _ : state) {
        found += grid->FindPath(&path, kSize / 2, kSize / 2, far, far, diagonal) ? 1 : 0;
        benchmark::DoNotOptimize(path.GetCount());
    }
    state.counters["found"] = double(found) / double(state.iterations());
    state.counters["points"] = path.GetCount();
    delete grid;
    FINALIZE_Motion_Grid();
}
BENCHMARK(GridPath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
