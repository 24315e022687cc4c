// The glow over the finished picture in the real game headless on Mesa's software rasteriser: the
// bloom object's GUI-begin pass (the copy, four blur passes and the composite) for the 320 x 180
// view in a 1280 x 720 window, the application surface at the view's size as the screen ratio
// keeps it. Each pass ends with a one-pixel read of the window, so that the rasteriser's threads
// have finished the work the pass handed them; the time is wall time.
//
// Closing note: the goal is under 1.5 ms on llvmpipe for a 320 x 180 view in a 1280 x 720 window.
// The tests' off-screen display holds no window wider than 1024, so the window is 1024 x 576 (the
// label says so). Release build, this machine at a load average of 21, medians of three runs: 7.8 ms
// of wall time (0.72 ms of the main thread's CPU), the rasteriser's threads waiting for cores; with
// the rasteriser on the main thread alone (LP_NUM_THREADS=0) the whole pass is 14 ms of CPU, of
// which about 8.5 ms is the copy, the passes' fill and the composite over the window without a
// single blur tap. The blur's taps were 54 ms of it before the blur shader's loop was given a fixed
// count of four taps either side.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/core/memory.h"
#include "runner/gfx/gl/frame.h"
#include "tests/game/bench_game.h"

void kvl_Object_bloom_obj_Draw_74(CInstance* self, CInstance* other);

namespace {

using game_harness::Harness;
using kvl::Value;

void Finish()
{
    int w = 1, h = 1;
    if (uint8_t* px = GR_D3D_Screenshot_Part(0, 0, &w, &h)) MemoryManager::Free(px);
}

void BM_BloomPass(benchmark::State& state)
{
    Harness* game = game_harness::BenchGame();
    if (!game) return state.SkipWithError("the game did not start");
    Harness::Call("window_set_size", {Value(1280), Value(720)});
    game->Step(1);
    Harness::SurfaceAtView();
    game->Step(2);
    // The off-screen display may hold a smaller window than asked for: the label says which.
    state.SetLabel(std::to_string(kvl::Int(Harness::Call("window_get_width", {}))) + "x" +
                   std::to_string(kvl::Int(Harness::Call("window_get_height", {}))) + " window");
    CInstance* bloom = VXKVL_FindInstance(obj::bloom_obj);
    for (auto _ : state) {
        kvl_Object_bloom_obj_Draw_74(bloom, bloom);
        Finish();
    }
}
BENCHMARK(BM_BloomPass)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The one-pixel read alone, which the pass's figure includes.
void BM_WindowRead(benchmark::State& state)
{
    if (!game_harness::BenchGame()) return state.SkipWithError("the game did not start");
    for (auto _ : state) Finish();
}
BENCHMARK(BM_WindowRead)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
