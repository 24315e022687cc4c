// One frame of the player-select page in the real game headless: the list page's input pass and
// its draw pass (ornaments, six rows, the marker, two prompts) run as the menu controller runs
// them, onto a surface, with every text already cached by earlier frames. The goal is under
// 200 us of CPU a frame.
//
// Closing note: release build, this machine (Mesa's software renderer, load 18 on 8 cores; three
// runs): 284, 312 and 333 us of CPU a frame, over the goal. The input pass alone is 0.16 to 0.26
// us; the draw pass is eight cached glint_draws (six labels, two prompts), two markers and four
// ornaments, and a cached draw's cost is mostly the software renderer shading its vertices on the
// calling thread (the text bench's note), so the frame is bound by the graphics work.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/least_work.h"
#include "tests/game/bench_game.h"

namespace {

using kvl::Value;

void BM_PlayerSelectFrame(benchmark::State& state)
{
    // One game per process: a fixed count of iterations makes this run the only one.
    game_harness::Harness game;
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    if (!game_harness::StepUntilMenus(game)) return state.SkipWithError("the menu controller did not come");
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    const Value profiles = game_harness::Harness::Call(
        "ds_map_find_value", {kvl::Get(kvl::Object(obj::game_obj), var::profile_map), Value("player_list")});
    for (const char* name : {"Ann", "Ben", "Cat"}) game_harness::Harness::Call("ds_list_add", {profiles, Value(name)});
    kvl::Script(menu, menu, scr::refresh_profile_menus);
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(3));
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(1), 1);
    // A few real frames lay out and cache every text of the page.
    game.Step(3);
    const Value surface = game_harness::Harness::Call("surface_create", {Value(320), Value(180)});
    game_harness::Harness::Call("surface_set_target", {surface});
    for (auto _ : state) {
        for (bool input : {true, false}) {
            kvl::Set(kvl::Object(obj::menu_obj), var::input_step, kvl::Bool(input));
            kvl::Script(menu, menu, scr::standard_list_page_layout);
        }
    }
    // Beside it, the input pass alone: the page's own work without the graphics'.
    const auto start = std::chrono::steady_clock::now();
    constexpr int kInputPasses = 20000;
    kvl::Set(kvl::Object(obj::menu_obj), var::input_step, kvl::Bool(true));
    for (int i = 0; i < kInputPasses; ++i) kvl::Script(menu, menu, scr::standard_list_page_layout);
    state.counters["input_pass_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kInputPasses;
    game_harness::Harness::Call("surface_reset_target", {});
    game_harness::Harness::Call("surface_free", {surface});
}

}  // namespace

BENCHMARK(BM_PlayerSelectFrame)->Iterations(vx_bench::Iterations(2000))->Unit(benchmark::kMicrosecond);
