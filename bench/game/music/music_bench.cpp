// A song's load and release in the real game headless, its audio on the pull device: load_song
// of the largest built-in pack (the most sound files) in the audio controller, then cleanup_audio,
// one cycle an iteration. After the run the game holds as many maps, lists and streams as before
// it, or the bench says which it leaked.
//
// Closing note: the goal is under 2 ms of CPU a cycle. Release build, this machine at a load
// average of 31 to 37, four runs: 21.9 to 23.4 ms of the main thread's CPU a cycle (27 to 45 ms wall)
// for the rush pack "sprint", 75 streams; no map, list or stream leaked over the 1000 cycles. The
// goal is not met: a profile gives about two thirds of the main thread to the file sandbox's path
// resolution (realpath and its readlink per path component) behind the 75 file checks and 75
// stream opens a load makes, the script work itself a small share.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/least_work.h"
#include "tests/game/bench_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;

// Every music bench hears its game: audio on the pull device.
game_harness::Harness* Game() { return game_harness::BenchGame(true); }

// The built-in pack with the most files, and the track list that holds it.
std::pair<std::string, std::string> LargestPack()
{
    std::pair<std::string, std::string> best;
    size_t most = 0;
    const Value lists = kvl::Get(kvl::Object(obj::audio_obj), var::trackmap);
    for (const char* mode : {"standard", "rush"}) {
        const Value list = Harness::Call("ds_map_find_value", {lists, Value(mode)});
        for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i) {
            const std::string pack = kvl::Text(Harness::Call("ds_list_find_value", {list, Value(i)}));
            size_t files = 0;
            for (const auto& e : std::filesystem::directory_iterator(std::string(VX_GAME_DATA_DIR) + "/music/" + pack))
                files += e.path().extension() == ".ogg";
            if (files > most) most = files, best = {pack, mode};
        }
    }
    return best;
}

// Live data structures of a type among the first ids, and the id the next stream gets (a freed
// stream's slot is taken again once the engine has let it go, so a leaked one moves it on).
int LiveStructures(int type)
{
    int live = 0;
    for (int id = 0; id < 4096; ++id) live += kvl::Truthy(Harness::Call("ds_exists", {Value(id), Value(type)}));
    return live;
}
int NextStream()
{
    const Value probe =
        Harness::Call("audio_create_stream", {Value((std::string(VX_GAME_DATA_DIR) + "/audio/fail_sfx.ogg").c_str())});
    Harness::Call("audio_destroy_stream", {probe});
    Game()->Step(2);
    return kvl::Int(probe);
}

void BM_LoadAndCleanUpSong(benchmark::State& state)
{
    if (!Game()) return state.SkipWithError("the game did not start");
    const auto [pack, mode] = LargestPack();
    if (pack.empty()) return state.SkipWithError("no built-in pack");
    const Value list =
        Harness::Call("ds_map_find_value", {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap), Value(mode.c_str())});
    const int track = kvl::Int(Harness::Call("ds_list_find_index", {list, Value(pack.c_str())}));
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(mode == "rush" ? 4 : 0));
    kvl::Set(kvl::Object(obj::audio_obj), var::track, Value(track));
    CInstance* self = VXKVL_FindInstance(obj::audio_obj);
    // Counted after frames have run, as after the cycles, so the game's own passing structures
    // count alike.
    const int stream = NextStream(), maps = LiveStructures(1), lists = LiveStructures(2);
    size_t streams = 0;
    for (auto _ : state) {
        kvl::Script(self, self, scr::load_song);
        state.PauseTiming();
        streams = size_t(kvl::Int(Harness::Call("ds_map_size", {kvl::Get(kvl::Self(self), var::audio_stream)})));
        state.ResumeTiming();
        kvl::Script(self, self, scr::cleanup_audio);
        // The engine lets a destroyed stream go at its next audio step, as between two games.
        state.PauseTiming();
        Game()->Step();
        state.ResumeTiming();
    }
    state.SetLabel(pack + ", " + std::to_string(streams) + " streams");
    const int streamAfter = NextStream(), mapsAfter = LiveStructures(1), listsAfter = LiveStructures(2);
    if (mapsAfter != maps || listsAfter != lists || streamAfter != stream) {
        const std::string what = "leaked: maps " + std::to_string(maps) + " -> " + std::to_string(mapsAfter) +
                                 ", lists " + std::to_string(lists) + " -> " + std::to_string(listsAfter) +
                                 ", next stream " + std::to_string(stream) + " -> " + std::to_string(streamAfter);
        return state.SkipWithError(what.c_str());
    }
}

}  // namespace

BENCHMARK(BM_LoadAndCleanUpSong)->Unit(benchmark::kMicrosecond)->Iterations(vx_bench::Iterations(1000));
