// links: z
// The pack scan and the move sound in the real game headless, its audio on the pull device.
// load_music_packs over a music folder of 99 entries in the save folder (on tmpfs): 90 packs whose
// descriptions are about 4 KB, 9 of them unpacked from the 9 archives beside them, one scan an
// iteration, the lists replaced as a start-up replaces them. play_move_audio on a built-in song,
// one call an iteration, beside the bare pair of built-ins it ends in (a gain set on the sound,
// then one play), called as compiled code calls them; the voices are stopped between batches, out
// of the timing, so that no call finds the voices used up.
//
// Closing note: the goals are under 30 ms a scan and under 20 us a move sound. Release build, this
// machine at a load average of 45, two runs: the scan 41 and 47 ms of the main thread's CPU (229
// and 182 ms wall) over descriptions of 4074 bytes, 92 standard songs listed; the move sound 8.9
// and 10.0 us of CPU a call against 2.8 us for the bare gain-and-play pair in the same runs. The scan's goal is not met here: as with the song load, most of its time goes to
// the file sandbox's path resolution behind its 300-odd file and folder tests, listings and reads,
// measured as the sandbox stands.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/least_work.h"
#include "tests/data/zip_writer.h"
#include "tests/game/bench_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;
namespace fs = std::filesystem;

// Every music bench hears its game: audio on the pull device.
game_harness::Harness* Game() { return game_harness::BenchGame(true); }

// A song description of about 4 KB with every part a pack needs.
std::string Description(int n)
{
    std::string chords, moves;
    for (int c = 0; c < 8; ++c) {
        const std::string k = std::to_string(c);
        chords += std::string(c ? ", " : "") + "[\"d\", \"m" + k + "\", \"c\", \"k\"]";
        moves += "\"m" + k + "\": [";
        for (int f = 0; f < 21; ++f)
            moves += std::string(f ? ", " : "") + "\"move_" + k + "_" + std::to_string(f) + ".ogg\"";
        moves += "], ";
    }
    std::string loops;
    for (const char* name : {"start", "start_b", "middle", "middle_b", "outro", "end"})
        loops += std::string(loops.empty() ? "" : ", ") + "\"" + name + "\": {\"audio\": \"" + name +
                 ".ogg\", \"bpm\": 120, \"length\": 16, \"next\": \"start\", \"progression\": \"p\"}";
    return "{\"info\": {\"title\": \"Bench song " + std::to_string(n) +
           "\", \"author\": \"The bench\", \"mode\": \"standard\"}, \"loops\": {" + loops +
           "}, \"progressions\": {\"p\": [" + chords + "], \"q\": [" + chords +
           "]}, \"drop_groups\": {\"d\": \"drop.ogg\"}, " + "\"move_groups\": {" + moves.substr(0, moves.size() - 2) +
           "}, \"clear_groups\": {\"c\": [\"c0.ogg\", \"c1.ogg\", \"c2.ogg\"]}, "
           "\"combo_groups\": {\"k\": [\"k0.ogg\", \"k1.ogg\", \"k2.ogg\"]}}";
}

// The game's folder in the save folder.
std::string SaveArea()
{
    for (const auto& e : fs::directory_iterator(Game()->SaveFolder()))
        if (e.is_directory()) return e.path().string() + "/";
    return "";
}

void RunScript(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::audio_obj);
    kvl::Script(self, self, script, args);
}

void BM_PackScan(benchmark::State& state)
{
    if (!Game()) return state.SkipWithError("the game did not start");
    const std::string music = SaveArea() + "data/music/";
    size_t bytes = 0;
    for (int i = 0; i < 90; ++i) {
        const std::string name = "bench_" + std::to_string(100 + i);
        const std::string json = Description(i);
        bytes += json.size();
        fs::create_directories(music + name);
        std::ofstream(music + name + "/data.json") << json;
        if (i >= 81) std::ofstream(music + name + ".zip", std::ios::binary) << ZipArchive({{"data.json", json}});
    }
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(music)) entries += e.path().filename() != "SOUNDPACKS_GO_HERE.txt";
    for (auto _ : state) {
        Harness::Call("ds_map_destroy", {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap)});
        RunScript(scr::load_music_packs);
    }
    const Value standard =
        Harness::Call("ds_map_find_value", {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap), Value("standard")});
    state.SetLabel(std::to_string(entries) + " entries, descriptions of " + std::to_string(bytes / 90) + " bytes, " +
                   std::to_string(kvl::Int(Harness::Call("ds_list_size", {standard}))) + " standard songs");
}

// The first built-in standard song loaded, placed 3.3 s into its start loop.
bool LoadSong()
{
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(0));
    kvl::Set(kvl::Object(obj::audio_obj), var::track, Value(0));
    RunScript(scr::load_song);
    const double len = kvl::Real(kvl::Get(kvl::Object(obj::audio_obj), var::loop_len));
    kvl::Set(kvl::Object(obj::audio_obj), var::loop_t, Value(len - 3.3));
    return len > 3.3;
}

constexpr int kBatch = 64;

// Every kBatch calls, out of the timing: the voices stopped and one step run, so that the engine
// lets them go.
void EndBatch(benchmark::State& state, int* calls)
{
    if (++*calls % kBatch != 0) return;
    state.PauseTiming();
    Harness::Call("audio_stop_all", {});
    Game()->Step();
    state.ResumeTiming();
}

void BM_PlayMoveAudio(benchmark::State& state)
{
    if (!Game() || !LoadSong()) return state.SkipWithError("no song to play");
    int calls = 0;
    for (auto _ : state) {
        RunScript(scr::play_move_audio);
        EndBatch(state, &calls);
    }
    RunScript(scr::cleanup_audio);
}

void BM_BareGainAndPlay(benchmark::State& state)
{
    if (!Game() || !LoadSong()) return state.SkipWithError("no song to play");
    const Value streams = kvl::Get(kvl::Object(obj::audio_obj), var::audio_stream);
    const Value sound = Harness::Call("ds_map_find_value", {streams, Harness::Call("ds_map_find_first", {streams})});
    CInstance* self = VXKVL_FindInstance(obj::audio_obj);
    int calls = 0;
    for (auto _ : state) {
        kvl::Call(self, self, fn::audio_sound_gain, {sound, Value(0.7), Value(0)});
        kvl::Call(self, self, fn::audio_play_sound, {sound, Value(1), kvl::Bool(false)});
        EndBatch(state, &calls);
    }
    RunScript(scr::cleanup_audio);
}

}  // namespace

BENCHMARK(BM_PackScan)->Unit(benchmark::kMillisecond)->Iterations(vx_bench::Iterations(50));
BENCHMARK(BM_PlayMoveAudio)->Unit(benchmark::kMicrosecond)->Iterations(vx_bench::Iterations(20000));
BENCHMARK(BM_BareGainAndPlay)->Unit(benchmark::kMicrosecond)->Iterations(vx_bench::Iterations(20000));
