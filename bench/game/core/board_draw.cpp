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
// The off-screen display holds no window wider than 1024, so the window was 1024 x 576 (the label
// says so) in the figures below; the bench now runs in a window of that size on a virtual X server
// of its own when Xvfb is there. Release build, this machine at a load average of 29 to 31 on 8 cores, both sides in one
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
//
// Where the time goes, measured later. At the 1024 x 576 window the screen ratio made the view 341 x 192
// (1024 / 3), so the copy and the four passes draw 65,472 pixels each (18 tiles of the
// rasteriser's 64 x 64) and the composite 589,824. Instructions per draw, the six draws made alone
// with the game's shaders on the same rasteriser at these sizes (callgrind, LP_NUM_THREADS=0; in
// this bench the pass's blur draws average 8.0 M each): the copy 4 M, each blur pass 9.3 M (143 a
// pixel: some 40 to rasterise, blend and write, 20 for each of the five linear fetches), the
// composite 30 M (52 a pixel: 22 to rasterise and write, 6 to add, the rest the linear fetch); the
// whole pass about 72 M, which at this machine's 4.7 G a second is 15 ms on one core and 2.5 ms on
// the six rasteriser threads that six cores give, as measured. The main thread's own work is under
// 3 % of it, but it waits for a thread hand-over at each draw. So the figure is the rasteriser's
// throughput: 1.5 ms on six cores would need about 42 M, and the composite, whose size and
// filtering the window and the pass fix, is 30 M of it alone. Tried and dropped, each measured by
// instructions: two linear fetches for the first pair and four for the second (the blur's test
// takes taps to four steps, which needs five fetches in one program; the rasteriser runs a branch
// on a uniform whichever way it goes, and a loop that stops early is 10 % dearer than the five
// fetches, as a fetch inside a loop costs much more); the fetch places worked out per corner (the
// varyings cost more than the adds they save); the weights worked out per pixel. Without linear
// filtering a fetch costs a third, but the passes' taps and the composite need it. The window's
// depth buffer costs the composite 2.6 M, the surfaces' the passes 0.3 M.
// The one-pixel read that ends each pass does not wait for the composite, which nothing later in
// the pass needs (drawn alone and read so, it measured 28 us with the threads against 3.7 ms on the
// main thread alone); the next pass's copy into the surface the composite reads waits for it, so
// the pass's figure holds it all the same.
//
// Measured again at the 1280 x 720 window (15 cores; callgrind with LP_NUM_THREADS=0, one dump per
// pass, the same to a few instructions from pass to pass): 82.57 M a pass. The JIT'd fragment code
// is 71.4 M of it (the composite 39.2 M, 42.5 a pixel over 921,600; the four blur passes 29.8 M,
// 129 a pixel; the copy 2.4 M), the rasteriser's own binning and tile work 10.8 M, the runner and
// the game 0.06 M. A trace of the pass (VX_GL_TRACE_FRAMES) holds the six draws and the read and
// nothing the runner adds. A surface made with depth given its depth and stencil only at their
// first use, which the glow's surfaces never make, measured 82.25 M a pass (-0.38 %); main thread
// alone (LP_NUM_THREADS=0, taskset to one core, alternating rounds, load 6-7 on 15 cores) 14.1,
// 14.0, 15.5 ms before, 14.0, 13.2, 13.8 ms after; with the rasteriser's 15 threads in the same
// rounds 8.1, 5.1, 6.0 ms before, 6.8, 4.4, 5.5 ms after (0.8 to 1.6 ms of the main thread). It was
// left out: a deferred buffer with its state kept and put back at every first draw is a mechanism
// of its own in the batch and the clear, for less than half a per cent. The threads
// wait for cores: 4, 8 and 15 threads gave 5.4 to 6.4 ms alike at load 6-7, and 15 threads 4.4 to
// 20 ms from one run to the next at load 15-17, so the goal can be neither shown nor refuted on
// this machine while it is loaded; 82 M on 15 threads is about 1.1 ms of work each on a quiet one,
// plus the six hand-overs.
// Also tried and dropped: into a framebuffer with no depth or stencil whose colour is in the window
// system's BGRA order the rasteriser bins a two-triangle quad as a rectangle, without the edge
// tests of every tile. Render targets kept BGRA (colour asked for unsized with BGRA data) with
// the depth made at first use gave 78.28 M a pass (-5.2 %; BGRA alone 0.3 M) and the same
// window pictures in this bench, but the rectangle path does not draw every quad as the triangle
// path does: the font bake's test saw 52 and 66 of 1,152 pixels differ by more than 8 where the
// baked glyphs are drawn. The window made without depth and stencil takes the composite onto the
// same path (82.57 to 78.87 M alone), with the same doubt, and the window's depth belongs to every
// game that draws its GUI with the depth or stencil test. The rasteriser's fully linear shading
// (8-bit fixed point) was never taken for these quads, in the game or in a small program drawing
// the same quad on the surfaceless display (nearest or linear, blended or not, RGBA or BGRA, with
// or without depth): 23 to 45 instructions a pixel either way. Fewer rasteriser threads are not
// faster but while the machine is loaded (1, 3, 6, 15 threads at load 18-20: 15.2, 8.1, 6.6, 9.8 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "runner/core/memory.h"
#include "runner/gfx/gl/frame.h"
#include "tests/game/bench_game.h"
#include "tests/run/virtual_display.h"

void kvl_Object_board_obj_Draw_0(CInstance* self, CInstance* other);
void kvl_Object_bloom_obj_Draw_74(CInstance* self, CInstance* other);

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kWall = 5;

// The game for every case: in a window on a virtual X server of the bench's own, which holds the
// glow's 1280 x 720 window as the off-screen display cannot; headless when no server starts.
Harness* Game()
{
    static std::unique_ptr<test_process::VirtualDisplay> display;
    static const bool windowed = [] {
        if (!test_process::Found("Xvfb")) return false;
        display = std::make_unique<test_process::VirtualDisplay>("1280x720x24");
        if (!display->Up()) return false;
        setenv("DISPLAY", display->Name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        return true;
    }();
    return game_harness::BenchGame(false, windowed);
}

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
    if (!Game()) return state.SkipWithError("the game did not start");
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

// The real game with its window at the size the glow's cases ask for, the application surface at the
// view's size and two frames drawn, so that the glow's surfaces exist; the label says which window
// the off-screen display gave. Null when the game did not start.
Harness* GlowGame(benchmark::State& state)
{
    Harness* game = Game();
    if (!game) return nullptr;
    Harness::Call("window_set_size", {Value(1280), Value(720)});
    game->Step(1);
    Harness::SurfaceAtView();
    game->Step(2);
    // The off-screen display may hold a smaller window than asked for: the label says which.
    state.SetLabel(std::to_string(kvl::Int(Harness::Call("window_get_width", {}))) + "x" +
                   std::to_string(kvl::Int(Harness::Call("window_get_height", {}))) + " window");
    return game;
}

void BM_BloomPass(benchmark::State& state)
{
    if (!GlowGame(state)) return state.SkipWithError("the game did not start");
    CInstance* bloom = VXKVL_FindInstance(obj::bloom_obj);
    for (auto _ : state) {
        kvl_Object_bloom_obj_Draw_74(bloom, bloom);
        Finish();
    }
}
BENCHMARK(BM_BloomPass)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Two of the pass's draws alone, made with the same built-ins on the glow's own surfaces, to show
// where its time goes: 0 the copy of the application surface, 1 one blur pass (the second pair's
// horizontal one). Each ends with a one-pixel read of the surface it drew into, which waits for it.
// The composite is left out: a read of the window does not wait for a draw that no later draw
// depends on, so alone it would measure nothing; in the whole pass the next copy waits for it.
void BM_GlowDraw(benchmark::State& state)
{
    if (!GlowGame(state)) return state.SkipWithError("the game did not start");
    CInstance* bloom = VXKVL_FindInstance(obj::bloom_obj);
    kvl_Object_bloom_obj_Draw_74(bloom, bloom);
    Finish();
    const kvl::Target me = kvl::Object(obj::bloom_obj);
    const Value ping = kvl::Get(me, var::surf_ping), pong = kvl::Get(me, var::surf_pong);
    // Called as the game's code calls the built-ins, by id.
    const auto call = [bloom](int f, std::initializer_list<Value> args = {}) {
        return kvl::Call(bloom, bloom, f, args);
    };
    const Value blur(int(shader::blur_shader));
    const auto uniform = [&](const char* name) { return call(fn::shader_get_uniform, {blur, Value(name)}); };
    const Value steps = uniform("blur_steps"), sigma = uniform("sigma"), texel = uniform("texel_steps"),
                vector = uniform("blur_vector");
    call(fn::gpu_set_tex_filter, {kvl::Bool(true)});
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            call(fn::surface_set_target, {ping});
            call(fn::draw_surface_stretched, {Value(g_ApplicationSurface), Value(0), Value(0),
                                              kvl::Get(me, var::surf_w), kvl::Get(me, var::surf_h)});
            call(fn::surface_reset_target);
            Harness::Call("surface_getpixel", {ping, Value(0), Value(0)});
            break;
        default:
            call(fn::shader_set, {blur});
            call(fn::shader_set_uniform_f, {steps, Value(3)});
            call(fn::shader_set_uniform_f, {sigma, Value(0.5)});
            call(fn::shader_set_uniform_f, {texel, kvl::Get(me, var::texel_w), kvl::Get(me, var::texel_h)});
            call(fn::shader_set_uniform_f, {vector, Value(1), Value(0)});
            call(fn::surface_set_target, {pong});
            call(fn::draw_surface, {ping, Value(0), Value(0)});
            call(fn::surface_reset_target);
            call(fn::shader_reset);
            Harness::Call("surface_getpixel", {pong, Value(0), Value(0)});
        }
    }
    call(fn::gpu_set_tex_filter, {kvl::Bool(false)});
}
BENCHMARK(BM_GlowDraw)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The one-pixel read alone, which the pass's figure includes.
void BM_WindowRead(benchmark::State& state)
{
    if (!Game()) return state.SkipWithError("the game did not start");
    for (auto _ : state) Finish();
}
BENCHMARK(BM_WindowRead)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
