// The board's step and the controller's in the real game headless (the harness of the game's
// tests): the board's step event running one ripple generation, the same step when no generation
// is due (the shake decay and the countdown), and the controller's step on a state whose script
// does nothing (the table lookup and the script call). Each calls the compiled event itself, as
// the runner's dispatch does, on the game's own instances.
//
// Closing note: the goals are under 100 us for a generation and under 2 us for each of the two
// steps without one. Release build, this machine at a load average of 29, medians of three runs,
// wall time: the step with a generation 8.0 us (its 232 cells read and written through the
// runner's direct grid entries), the step without one 50 ns, the controller's step 94 ns.
// At a load average of 44 to 51 the same figures were 18 us, 109 ns and 211 ns (9.2 us, 50 ns
// and 92 ns of CPU).
#include <benchmark/benchmark.h>

#include "tests/game/bench_game.h"

void kvl_Object_board_obj_Step_0(CInstance* self, CInstance* other);
void kvl_Object_game_obj_Step_0(CInstance* self, CInstance* other);

namespace {

using kvl::Value;

constexpr int kMainMenuState = 1;

// The board, made once as the gameplay start makes it, with a ripple under way.
CInstance* Board()
{
    static CInstance* board = [] {
        game_harness::Harness::Call("instance_create_layer",
                                    {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
        game_harness::Harness::Call("ds_grid_set", {kvl::Get(kvl::Object(obj::board_obj), var::automata_grid), Value(3),
                                                    Value(14), Value(100)});
        return VXKVL_FindInstance(obj::board_obj);
    }();
    return board;
}

// The countdown set before each step: 0 runs a generation, a far one only the decay.
void BoardStep(benchmark::State& state, double countdown)
{
    if (!game_harness::BenchGame()) return state.SkipWithError("the game did not start");
    CInstance* board = Board();
    for (auto _ : state) {
        kvl::Set(kvl::Self(board), var::automata_tick, Value(countdown));
        kvl_Object_board_obj_Step_0(board, board);
    }
}
BENCHMARK_CAPTURE(BoardStep, WithAGeneration, 0.0);
BENCHMARK_CAPTURE(BoardStep, WithoutAGeneration, 1e9);

void BM_ControllerStepOnAnEmptyState(benchmark::State& state)
{
    if (!game_harness::BenchGame()) return state.SkipWithError("the game did not start");
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    kvl::Set(kvl::Self(game), var::state, Value(kMainMenuState));
    for (auto _ : state) kvl_Object_game_obj_Step_0(game, game);
}
BENCHMARK(BM_ControllerStepOnAnEmptyState);

}  // namespace
