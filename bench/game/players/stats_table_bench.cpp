// stats_obj's create event, the statistics page's table, in the real game headless with six
// profiles of full saves (a few dozen statistics and six lists of ten high scores each) on tmpfs:
// every save restored, verified, decoded and checked, the best scores ranked per mode, then the
// current player's statistics. The page makes the table in one step, so the goal is under 4 ms.
//
// Closing note: release build, this machine at a load average of 44 to 48 on 8 cores, 144 rows:
// two runs gave means of 4.84 ms (three repetitions, median 4.74) and 3.42 ms (five repetitions,
// median 3.12, CPU time 2.83 to 4.01 ms). The goal holds at the median of the second run only: the
// time is the six saves' reads, signature checks and decodes, spread over the runner's string,
// array and map calls with no one hot spot, and the load inflates the wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/game/players/full_save.h"
#include "bench/support/least_work.h"
#include "tests/game/bench_game.h"

namespace {

using kvl::Value;

constexpr int kProfiles = 6;

Value Call(const char* fn, std::initializer_list<Value> args) { return game_harness::Harness::Call(fn, args); }

// Six profiles, each selected, given a full save and saved; false when the saves did not come.
bool FullSaves()
{
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    if (!menu || !game) return false;
    for (int p = 0; p < kProfiles; ++p) {
        const std::string name = "Bench " + std::to_string(p);
        kvl::Script(menu, menu, scr::add_player_entry, {Value(name.c_str())});
        kvl::Script(menu, menu, scr::select_player, {Value(name.c_str())});
        players_bench::FillFullSave(p * 31);
    }
    kvl::Set(kvl::Object(obj::game_obj), var::impossible, kvl::Bool(true));
    return true;
}

void BM_StatsTable(benchmark::State& state)
{
    game_harness::Harness* game = game_harness::BenchGame();
    if (!game) return state.SkipWithError("the game did not start");
    static const bool saves = game_harness::StepUntilMenus(*game) && FullSaves();
    if (!saves) return state.SkipWithError("no menu controller to select the profiles with");
    const Value object(int(obj::stats_obj));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), object});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Call("instance_destroy", {object});
    }
    // Every mode's list and the statistics: the six profiles' rows were all there.
    Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), object});
    const int rows = kvl::Length(kvl::Get(kvl::Object(obj::stats_obj), var::stat));
    Call("instance_destroy", {object});
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StatsTable)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(vx_bench::MinTime(2.0));

}  // namespace
