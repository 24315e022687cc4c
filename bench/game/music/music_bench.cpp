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
//
// Then, with the sandbox's walk of a name one call (the kernel's walk that refuses links), 2.8 to
// 3.2 ms a cycle were left, more than three quarters of them still the file names: each of the 75
// files was mapped and walked four times and asked after three more (the check's file_exists
// walked the game's folder, then stat'ed the name again; the stream's open asked the save folder
// the same two questions, then mapped and walked the game's folder twice, once to ask whether the
// file is there and once for its name), each mapping splitting the name into a list of strings;
// and the cleanup's ds_map_find_next compared its key with every key of the map before it (75
// streams, so about 2 800 comparisons a cycle). Now the walk that admits a mapped name also says
// whether the file is there (it opened the whole name, or met a missing part before any link),
// so no stat follows it; the audio's hooks map and walk a name once for both answers; a name is
// resolved in one string; and a string key that no number or truth value reads from (it can equal
// only a key of its own text, which hashes as it does) is found by its hash before the next one
// is taken. System calls a cycle (strace, the whole run over its 1000 cycles): 304 walks, 230
// stats and 229 closes before, 229 walks and 154 closes after. Release build, both builds
// alternating six times at load 47 to 88: 2.83 to 2.93 ms of the main thread's CPU a cycle before
// (median 2.85; 4.1 to 4.8 ms wall), 1.69 to 1.85 ms after (median 1.76; 2.5 to 3.2 ms wall), the
// rush pack "sprint", 75 streams, nothing leaked. The goal is met. Of what is left (perf, the main
// thread's cycle) about half is still the kernel's three walks a file (the check, the save
// folder, the game's folder: a pack's file in the save folder comes before the built-in one, so
// neither can be left out), a tenth the description's decode and the rest the script's calls and
// the memory manager.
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
