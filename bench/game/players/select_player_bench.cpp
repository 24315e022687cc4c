// select_player of a profile with a full save (a few dozen statistics and six lists of ten high
// scores) and its settings file, in the real game headless with its menu controller: the save's
// recovery and restore, the settings read, the palette, the settings pages rebuilt, the save
// verified, decoded and checked, the hardest mode worked out, the mode and main pages rebuilt and
// the profile list written through its twins. It runs on a key press, so the goal is a third of
// a frame, under 5 ms, with the save folder on tmpfs; the same on disk (the build tree's folder),
// where the list's writes wait for the disk, is reported beside it. Each runs in a child process
// of its own (one game per process) and reports its median and mean.
//
// Closing note: the goal is under 5 ms on tmpfs. Release build, this machine at a load average of
// 30 to 39 on 8 cores, 200 selections a run, three runs: on tmpfs a median of 2.4, 2.5 and 3.0 ms
// (means 3.0 to 3.8 ms), within the goal; on disk a median of 8 to 28 ms (means 15 to 27 ms): the
// profile list, written on every selection through its twins, waits for the disk twice (the file
// layer syncs a file and its folder before each rename).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/players/full_save.h"
#include "bench/support/least_work.h"
#include "tests/game/bench_game.h"
#include "tests/game/child_run.h"

namespace {

using kvl::Value;

constexpr int kSelections = 200;

Value Call(const char* fn, std::initializer_list<Value> args) { return game_harness::Harness::Call(fn, args); }

// "median mean" in milliseconds, or why it could not be measured.
std::string Measure(const std::string& folder)
{
    game_harness::Harness game;
    game.KeepSaveFolder(folder);
    if (!game.Start()) return "error: " + game.Error();
    if (!game_harness::StepUntilMenus(game)) return "error: the menu controller did not come";
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    kvl::Script(menu, menu, scr::add_player_entry, {Value("Bench Player")});
    kvl::Script(menu, menu, scr::select_player, {Value("Bench Player")});
    players_bench::FillFullSave();
    kvl::Script(self, self, scr::save_settings);
    std::vector<double> ms;
    for (int i = 0; i < vx_bench::Iterations(kSelections); ++i) {
        const auto start = std::chrono::steady_clock::now();
        kvl::Script(menu, menu, scr::select_player, {Value("Bench Player")});
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (kvl::Int(Call("ds_map_size", {kvl::Get(kvl::Object(obj::game_obj), var::player_data)})) < 40)
        return "error: the full save did not come back";
    double sum = 0;
    for (double m : ms) sum += m;
    std::sort(ms.begin(), ms.end());
    return std::to_string(ms[ms.size() / 2]) + " " + std::to_string(sum / double(ms.size()));
}

void BM_SelectPlayer(benchmark::State& state)
{
    // 0: tmpfs; 1: disk, in the build tree beside the executable.
    const bool disk = state.range(0) == 1;
    std::string folder = disk ? std::filesystem::current_path().string() + "/vx_select_bench_XXXXXX"
                              : std::string("/dev/shm/vx_select_bench_XXXXXX");
    if (!mkdtemp(folder.data())) return state.SkipWithError("no save folder");
    std::string report;
    for (auto _ : state) report = child_run::InChild([&] { return Measure(folder); });
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // Anything but the two figures is why there are none: the child's error, or how it ended.
    double median = 0, mean = 0;
    char rest = 0;
    if (std::sscanf(report.c_str(), "%lf %lf %c", &median, &mean, &rest) != 2)
        return state.SkipWithError(report.empty() ? "the child gave no figures" : report.c_str());
    state.counters["median_ms"] = median;
    state.counters["mean_ms"] = mean;
    state.SetLabel(disk ? "disk" : "tmpfs");
}

}  // namespace

BENCHMARK(BM_SelectPlayer)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
