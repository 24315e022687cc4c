// A piece's two busiest steps in the real game headless (the harness of the game's tests), each
// calling the state's compiled script as the controller's step does, on the game's own
// instances: the falling step of a hard drop in the impossible mode, whose step may test up to 16
// falls (from the top tip all the way down, 13 falls, then the blocked one that locks the piece),
// and one settle pass on a board whose every other row is loose, so that the pass moves most of
// its cells. The board is laid out again before each iteration, outside the timing.
//
// Closing note: the goal is under 50 us for each. Release build, this machine at a load average
// of 56, medians of three runs: the hard-drop step 43 us of CPU (109 us wall), the settle pass
// 27 us of CPU (63 us wall); at a load average of 33 the settle pass took 20 us of CPU (34 us
// wall). The step tests its falls on the piece's cells as plain numbers and copies the piece
// once, where a copy of the piece for every fall cost it 170 us of CPU.
#include <benchmark/benchmark.h>

#include "tests/game/bench_game.h"

RValue& kvl_Script_game_state_falling_tetrad(CInstance* self, CInstance* other, RValue& result, int argc,
                                             RValue** args);
RValue& kvl_Script_game_state_block_resolve(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kWidth = 8, kHeight = 29, kWall = 5, kHardDrop = 6, kVerbs = 14;
constexpr int kImpossible = 5, kFalling = 7, kResolve = 9;

kvl::Target Board() { return kvl::Object(obj::board_obj); }

// The board and a test player (the play timer writes statistics), made once; `saved` holds the
// layout each iteration starts from.
CInstance* Game()
{
    static CInstance* game = [] {
        Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
        CInstance* g = VXKVL_FindInstance(obj::game_obj);
        kvl::Set(kvl::Self(g), var::player_data, Harness::Call("ds_map_create", {}));
        kvl::Set(kvl::Self(g), var::current_player, Value("Bench"));
        return g;
    }();
    return game;
}

// The board's field, walled and empty.
void WalledField()
{
    Harness::Call("ds_grid_clear", {kvl::Get(Board(), var::grid), Value(0)});
    CInstance* board = VXKVL_FindInstance(obj::board_obj);
    kvl::Script(board, board, scr::format_board);
}

using Script = RValue& (*)(CInstance*, CInstance*, RValue&, int, RValue**);

// The state's script on the board as it stands now, laid out again (and `prepare` run) before
// each iteration, outside the timing.
template <class Prepare>
void Steps(benchmark::State& state, CInstance* game, Script script, Prepare prepare)
{
    const Value saved = Harness::Call("ds_grid_create", {Value(kWidth), Value(kHeight)});
    Harness::Call("ds_grid_copy", {saved, kvl::Get(Board(), var::grid)});
    RValue result = kvl::Undefined();
    for (auto _ : state) {
        state.PauseTiming();
        Harness::Call("ds_grid_copy", {kvl::Get(Board(), var::grid), saved});
        Harness::Call("ds_grid_copy", {kvl::Get(Board(), var::grid_copy), saved});
        prepare();
        state.ResumeTiming();
        script(game, game, result, 0, nullptr);
    }
    Harness::Call("ds_grid_destroy", {saved});
}

void SetPieceAtTheTop(CInstance* game)
{
    Value piece = Harness::Call("array_create", {Value(4), Value(0)});
    const int cells[4][2] = {{3, 26}, {3, 27}, {4, 27}, {3, 28}};
    for (int i = 0; i < 4; ++i) {
        Value cell = Harness::Call("array_create", {Value(2), Value(0)});
        kvl::SetSlot(cell, 0, Value(cells[i][0]), nullptr);
        kvl::SetSlot(cell, 1, Value(cells[i][1]), nullptr);
        kvl::SetSlot(piece, i, cell, nullptr);
        Harness::Call("ds_grid_set",
                      {kvl::Get(Board(), var::grid), Value(cells[i][0]), Value(cells[i][1]), Value(i + 1)});
    }
    Harness::Call("ds_grid_copy", {kvl::Get(Board(), var::grid_copy), kvl::Get(Board(), var::grid)});
    const kvl::Target me = kvl::Self(game);
    kvl::Set(me, var::tetrad, piece);
    kvl::Set(me, var::state, Value(kFalling));
    kvl::Set(me, var::dropping, kvl::Bool(false));
    kvl::Set(me, var::drop_timer, Value(1));
}

void BM_HardDropStepInTheImpossibleMode(benchmark::State& state)
{
    if (!game_harness::BenchGame()) return state.SkipWithError("the game did not start");
    CInstance* game = Game();
    const kvl::Target me = kvl::Self(game);
    kvl::Set(me, var::game_mode, Value(kImpossible));
    kvl::Set(me, var::delta_t, Value(1.0 / 60));
    const kvl::Target input = kvl::Object(obj::input_obj);
    for (int v = 0; v < kVerbs; ++v) {
        kvl::Set(input, var::pressed, kvl::Bool(v == kHardDrop), v);
        kvl::Set(input, var::hold, Value(0), v);
    }
    WalledField();
    Steps(state, game, &kvl_Script_game_state_falling_tetrad, [game] { SetPieceAtTheTop(game); });
    if (kvl::Int(kvl::Get(me, var::state)) != 8) state.SkipWithError("the hard drop did not lock");
    kvl::Set(input, var::pressed, kvl::Bool(false), kHardDrop);
}
BENCHMARK(BM_HardDropStepInTheImpossibleMode);

void BM_SettlePassOnALooseBoard(benchmark::State& state)
{
    if (!game_harness::BenchGame()) return state.SkipWithError("the game did not start");
    CInstance* game = Game();
    const kvl::Target me = kvl::Self(game);
    kvl::Set(me, var::game_mode, Value(1));
    kvl::Set(me, var::delta_t, Value(1.0 / 60));
    // Every odd row of the field full of colours over an empty row: each of those cells can slide.
    WalledField();
    for (int y = 1; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; ++x) {
            const Value grid = kvl::Get(Board(), var::grid);
            if (kvl::Real(Harness::Call("ds_grid_get", {grid, Value(x), Value(y)})) == kWall) continue;
            Harness::Call("ds_grid_set", {grid, Value(x), Value(y), Value(1 + (x + y) % 4)});
        }
    Steps(state, game, &kvl_Script_game_state_block_resolve, [me] {
        kvl::Set(me, var::state, Value(kResolve));
        kvl::Set(me, var::drop_timer, Value(0));
    });
    if (kvl::Int(kvl::Get(me, var::state)) != kResolve) state.SkipWithError("the pass moved nothing");
}
BENCHMARK(BM_SettlePassOnALooseBoard);

}  // namespace
