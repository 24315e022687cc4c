// One frame of the statistics page in the real game headless, both passes as the menu controller
// runs them (the scroll's input, then the backdrop, the rows on the screen and the back prompt
// drawn onto a surface), with 40 rows and with 400 (the rows set by id, a mix of every kind), in
// the same run. Goals: the 400-row frame within 1.2 times the 40-row one, both under 250 us of
// CPU; a row off the screen should cost one comparison.
#include <benchmark/benchmark.h>

#include "tests/game/bench_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;

Value Row(int kind, const char* text)
{
    Value row = kvl::Call(nullptr, nullptr, fn::NewKVLArray);
    kvl::Call(nullptr, nullptr, fn::array_push, {row, Value(kind)});
    kvl::Call(nullptr, nullptr, fn::array_push, {row, Value(text)});
    if (kind == 4) {
        kvl::Call(nullptr, nullptr, fn::array_push, {row, Value("Player")});
        kvl::Call(nullptr, nullptr, fn::array_push, {row, kvl::Bool(false)});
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
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(13));
    kvl::Set(kvl::Object(obj::menu_obj), var::page_scroll, Value(0));
    game->Step(2);
    Value rows = kvl::Call(nullptr, nullptr, fn::NewKVLArray);
    static constexpr int kKinds[] = {0, 1, 4, 4, 3, 1, 2, 3};
    for (int i = 0, n = int(state.range(0)); i < n; ++i)
        kvl::Call(nullptr, nullptr, fn::array_push, {rows, Row(kKinds[i % 8], i % 8 == 6 ? "12,345" : "Marathon")});
    kvl::Set(kvl::Object(obj::stats_obj), var::stat, rows);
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

BENCHMARK(BM_StatsPageFrame)->Arg(40)->Arg(400)->Iterations(3000)->Unit(benchmark::kMicrosecond);
