// One clear pass of the check-lines state in the real game headless (the harness of the game's
// tests), on the heaviest board there is: every open cell of one colour, so every diamond and
// every rising line matches, and every cell is marked, counted, rippled and burst. The board is
// filled again before each pass, outside the timing; the settle's hand-over is left alone, so the
// pass always finds its groups.
//
// Closing note: the goal is under 100 us a pass (release build). Release build, this machine at a
// load average of 44, three runs of a second: wall 70, 84 and 136 us a pass (CPU 55, 54 and
// 71 us); most of it is the pass's 1,200 or so grid reads and writes through the runner's
// direct grid entries, each taking the data-structure lock, and the 169 bursts' script calls.
#include <benchmark/benchmark.h>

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
    // A test player for the statistics the pass writes, a song for its sounds and sections, the
    // bloom at rest; the endless mode, whose sections stay put for the first 299 cells.
    kvl::Set(kvl::Self(game), var::player_data, Harness::Call("ds_map_create", {}));
    kvl::Set(kvl::Self(game), var::game_mode, Value(1));
    CInstance* audio = VXKVL_FindInstance(obj::audio_obj);
    kvl::Set(kvl::Self(audio), var::track, Value(0));
    kvl::Script(audio, audio, scr::load_song);
    kvl::Set(kvl::Object(obj::bloom_obj), var::bloom_intensity, Value(0));
    // The full board, kept aside and copied in before each pass.
    const Value full = Harness::Call("ds_grid_create", {Value(kWidth), Value(kHeight)});
    Harness::Call("ds_grid_copy", {full, grid});
    int open = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (kvl::Real(Harness::Call("ds_grid_get", {full, Value(x), Value(y)})) == kWall) continue;
            Harness::Call("ds_grid_set", {full, Value(x), Value(y), Value(2)});
            ++open;
        }
    for (auto _ : state) {
        state.PauseTiming();
        kvl::Call(game, game, fn::ds_grid_copy, {grid, full});
        kvl::Set(kvl::Self(game), var::combo, Value(0));
        kvl::Set(kvl::Self(game), var::game_stats, Value(0), 1);
        kvl::Set(kvl::Self(game), var::state, Value(kCheckLines));
        state.ResumeTiming();
        kvl::Script(game, game, scr::game_state_check_lines);
    }
    state.counters["cells"] = open;
}
BENCHMARK(BM_ClearPassOnAOneColourBoard);

}  // namespace
