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
#include <benchmark/benchmark.h>

#include "tests/game/bench_game.h"

void kvl_Object_board_obj_Draw_0(CInstance* self, CInstance* other);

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
        kvl::Set(game, var::state, Value(7));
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
}
BENCHMARK(BM_BoardDraw);

}  // namespace
