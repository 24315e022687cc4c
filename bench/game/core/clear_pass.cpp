// One clear pass of the check-lines state in the real game headless (the harness of the game's
// tests), on the heaviest board there is: every open cell of one colour, so every diamond and
// every rising line matches, and every cell is marked, counted, rippled and burst. The board is
// filled again before each pass, outside the timing; the settle's hand-over is left alone, so the
// pass always finds its groups.
//
// Closing note: the goal is under 100 us a pass (release build).
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "tests/game/bench_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kWidth = 8, kHeight = 29, kWall = 5, kCheckLines = 10;

CInstance* Board()
{
    static CInstance* board = [] {
        Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
        return VXKVL_FindInstance(obj::board_obj);
    }();
    return board;
}

void BM_ClearPassOnAOneColourBoard(benchmark::State& state)
{
    if (!game_harness::BenchGame()) return state.SkipWithError("the game did not start");
    CInstance* board = Board();
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    const Value grid = kvl::Get(kvl::Self(board), var::grid);
    // A test player for the statistics the pass writes.
    kvl::Set(kvl::Self(game), var::player_data, Harness::Call("ds_map_create", {}));
    kvl::Set(kvl::Self(game), var::game_mode, Value(1));
    std::vector<std::pair<int, int>> open;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (kvl::Real(Harness::Call("ds_grid_get", {grid, Value(x), Value(y)})) != kWall) open.push_back({x, y});
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [x, y] : open) Harness::Call("ds_grid_set", {grid, Value(x), Value(y), Value(2)});
        kvl::Set(kvl::Self(game), var::combo, Value(0));
        kvl::Set(kvl::Self(game), var::state, Value(kCheckLines));
        state.ResumeTiming();
        kvl::Script(game, game, scr::game_state_check_lines);
    }
    state.counters["cells"] = double(open.size());
}
BENCHMARK(BM_ClearPassOnAOneColourBoard);

}  // namespace
