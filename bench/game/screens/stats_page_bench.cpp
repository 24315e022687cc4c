// One frame of the statistics page in the real game headless, both passes as the menu controller
// runs them (the scroll's input, then the backdrop, the rows on the screen and the back prompt
// drawn onto a surface), with 40 rows and with 400 (the rows set by id, a mix of every kind), in
// the same run, beside an empty table for the page's fixed cost. Goals: the 400-row frame within
// 1.2 times the 40-row one, both under 250 us of CPU; a row off the screen should cost one
// comparison.
//
// Closing note: release build, this machine under a load of 60 to 77 on 8 cores. One run: CPU a
// frame 428 us empty (the first case, still warming), 189 us with 40 rows, 222 us with 400 (ratio
// 1.17). Five repetitions in one run (load 60 to 67): medians 95, 211 and 190 us (ratio 0.90),
// best 36, 168 and 123 us. Both goals are met by the medians; the spread of one size's runs (168
// to 241 us with 40 rows) is larger than the rows' cost, and the rows on the screen, not the ones
// off it, make the frame's cost over the empty table's. The case mapping of the back prompt's key
// name, which once bound the frame, keeps its locale per thread now.
#include <benchmark/benchmark.h>

#include "bench/support/least_work.h"
#include "tests/game/bench_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;

Value Row(int kind, const char* text)
{
    Value row = Harness::Call("array_create", {Value(kind == 4 ? 4 : 2)});
    kvl::SetSlot(row, 0, Value(kind), nullptr);
    kvl::SetSlot(row, 1, Value(text), nullptr);
    if (kind == 4) {
        kvl::SetSlot(row, 2, Value("Player"), nullptr);
        kvl::SetSlot(row, 3, kvl::Bool(false), nullptr);
    }
    return row;
}

void BM_StatsPageFrame(benchmark::State& state)
{
    Harness* game = game_harness::BenchGame();
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    // The start-up makes the menus in the game's first frame.
    if (game->Frame() == 0) game->Step(1);
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    // A profile loaded, as the title page leaves the game before the main menu opens this page.
    kvl::Script(menu, menu, scr::load_last_profile);
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(13));
    kvl::Set(kvl::Object(obj::menu_obj), var::page_scroll, Value(0));
    game->Step(2);
    // Written into the object's own table: its variable keeps the array the game made.
    static constexpr int kKinds[] = {0, 1, 4, 4, 3, 1, 2, 3};
    const Value stat = kvl::Get(kvl::Object(obj::stats_obj), var::stat);
    Harness::Call("array_resize", {stat, Value(int(state.range(0)))});
    for (int i = 0, n = int(state.range(0)); i < n; ++i)
        Harness::Call("array_set", {stat, Value(i), Row(kKinds[i % 8], i % 8 == 6 ? "12,345" : "Marathon")});
    // A few real frames draw every text once.
    game->Step(3);
    const Value surface = Harness::Call("surface_create", {Value(320), Value(180)});
    Harness::Call("surface_set_target", {surface});
    for (auto _ : state) {
        for (bool input : {true, false}) {
            kvl::Set(kvl::Object(obj::menu_obj), var::input_step, kvl::Bool(input));
            kvl::Script(menu, menu, scr::stats_page_layout);
        }
    }
    Harness::Call("surface_reset_target", {});
    Harness::Call("surface_free", {surface});
}

}  // namespace

BENCHMARK(BM_StatsPageFrame)
    ->Arg(0)
    ->Arg(40)
    ->Arg(400)
    ->Iterations(vx_bench::Iterations(3000))
    ->Unit(benchmark::kMicrosecond);
