// The board's draw event in the real game headless (the harness of the game's tests), onto a
// surface of the logical screen's size as the room's drawing targets one: a full board (every
// open cell a block), the landing preview of a piece, the next piece, the score panel with its
// gauge and two captions. The frame time is held at 0 so that the captions keep their life from
// one draw to the next; the batch is flushed by the surface's reset every 64 draws.
//
// Closing note: the goal is under 150 us of CPU for the draw event. Release build, this machine at
// a load average of 34 to 46 on 8 cores, CPU time of the drawing thread: 90 to 130 us at best,
// medians of three runs 148 to 200 us (one run at 450 us). About two thirds of it is the software
// rasteriser taking the batch's vertices at its flushes (the figures and the gauge, then the
// labels and captions, each drawn together so that the texture changes twice a draw); the game's
// own calls are the other third. Drawing the panel's labels and figures row by row cost 60 us
// more; a list allocated per built-in call about 10 us.
//
// Then the glow over the finished picture in the real game headless on Mesa's software rasteriser: the
// bloom object's GUI-begin pass (the copy, four blur passes and the composite) for the 320 x 180
// view in a 1280 x 720 window, the application surface at the view's size as the screen ratio
// keeps it. Each pass ends with a one-pixel read of the window, so that the rasteriser's threads
// have finished the work the pass handed them; the time is wall time.
//
// Closing note: the goal is under 1.5 ms on llvmpipe for a 320 x 180 view in a 1280 x 720 window.
// The off-screen display holds no window wider than 1024, so the window is 1024 x 576 (the label
// says so). Release build, this machine at a load average of 29 to 31 on 8 cores, both sides in one
// run, three rounds each: with the rasteriser's threads (as a player runs it) 10.9 to 11.7 ms of
// wall time before and 9.6 to 13.0 ms after (0.47 to 0.68 and 0.50 to 0.78 ms of the main thread):
// the threads wait for cores (on a quiet machine the pass measured 2.53 ms); on the main thread
// alone (LP_NUM_THREADS=0, so CPU time is the pass's whole work) 11.7 to 12.5 ms before and 10.8 to
// 11.5 ms after the blur's seven taps were read in four linear fetches instead of five. The pass
// holds no read-back or finish of its own (the one-pixel read is this bench's), the surfaces are
// made once, and neither the copy nor the passes clear. Split by hand on the main thread alone, most
// of the work is the four blur passes, each of which samples the surface the pass before drew; the
// composite over the window is the smaller part. Drawing the copy and the passes without blending
// saved more, but changes the glow wherever the picture is not opaque (the copy blends over the
// last frame's), so it was left out. Before all this, the blur's taps were 54 ms of it until the
// blur shader's loop was given a fixed count of four taps either side.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/core/memory.h"
#include "runner/gfx/gl/frame.h"
#include "tests/game/bench_game.h"

void kvl_Object_board_obj_Draw_0(CInstance* self, CInstance* other);
void kvl_Object_bloom_obj_Draw_74(CInstance* self, CInstance* other);

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kWall = 5;

Value Grid(int v) { return kvl::Get(kvl::Object(obj::board_obj), v); }
Value Caption(const char* first, const char* second, double life)
{
    Value e = Harness::Call("array_create", {Value(3), Value(0)});
    kvl::SetSlot(e, 0, Value(first), nullptr);
    kvl::SetSlot(e, 1, Value(second), nullptr);
    kvl::SetSlot(e, 2, Value(life), nullptr);
    return e;
}

// The board, made once as the gameplay start makes it, filled and scored.
CInstance* FullBoard()
{
    static CInstance* board = [] {
        Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
        const Value grid = Grid(var::grid), future = Grid(var::future_grid);
        for (int r = 0; r < 29; ++r)
            for (int c = 0; c < 8; ++c) {
                if (kvl::Real(Harness::Call("ds_grid_get", {grid, Value(c), Value(r)})) == kWall) continue;
                Harness::Call("ds_grid_set", {grid, Value(c), Value(r), Value(1 + (c + r) % 4)});
            }
        for (const auto& [c, r] : {std::pair{3, 20}, std::pair{3, 21}, std::pair{4, 21}, std::pair{3, 22}})
            Harness::Call("ds_grid_set", {future, Value(c), Value(r), Value(2)});
        const kvl::Target game = kvl::Object(obj::game_obj);
        Value stats = kvl::Get(game, var::game_stats);
        kvl::SetSlot(stats, 0, Value(83000), nullptr);
        kvl::SetSlot(stats, 1, Value(57), nullptr);
        kvl::SetSlot(stats, 2, Value(12000), nullptr);
        kvl::Set(game, var::game_stats, stats);
        kvl::Set(game, var::turn_scored, Value(345));
        kvl::Set(game, var::previous_highscore, Value(20000));
        kvl::Set(game, var::delta_t, Value(0));
        const Value captions = kvl::Get(game, var::combo_list);
        Harness::Call("ds_list_add", {captions, Caption("2x COMBO", "+1,200", 0.85)});
        Harness::Call("ds_list_add", {captions, Caption("PERFECT CLEAR", "+5,000", 0.5)});
        return VXKVL_FindInstance(obj::board_obj);
    }();
    return board;
}

void BM_BoardDraw(benchmark::State& state)
{
    if (!game_harness::BenchGame()) return state.SkipWithError("the game did not start");
    CInstance* board = FullBoard();
    // A piece falling while it draws; the state is given back, since a frame of the game run in
    // that state without a piece in play stops it.
    const kvl::Target game = kvl::Object(obj::game_obj);
    const Value was = kvl::Get(game, var::state);
    kvl::Set(game, var::state, Value(7));
    const Value surface = Harness::Call("surface_create", {Value(320), Value(180)});
    int n = 0;
    Harness::Call("surface_set_target", {surface});
    for (auto _ : state) {
        kvl_Object_board_obj_Draw_0(board, board);
        if (++n % 64 == 0) {
            Harness::Call("surface_reset_target", {});
            Harness::Call("surface_set_target", {surface});
        }
    }
    Harness::Call("surface_reset_target", {});
    Harness::Call("surface_free", {surface});
    kvl::Set(game, var::state, was);
}
BENCHMARK(BM_BoardDraw);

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
