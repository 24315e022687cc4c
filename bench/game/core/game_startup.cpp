// The game's start-up: game_obj's create event run on the real game's data headless (the harness
// of the game's tests), every step of it as the runner runs it at the start of the game. The
// controllers each run makes (event manager, input, audio, bloom) are removed between runs, out
// of the timing, so every run starts from the same room.
//
// Goal: under 150 ms a run.
#include <benchmark/benchmark.h>

#include "tests/game/bench_game.h"

void kvl_Object_game_obj_Create_0(CInstance* self, CInstance* other);

namespace {

using kvl::Value;

constexpr int kGlobal = -5;

void Remove(int object)
{
    if (kvl::Int(game_harness::Harness::Call("instance_number", {Value(object)})) > 0)
        game_harness::Harness::Call("instance_destroy", {Value(object)});
}

void GameStartup(benchmark::State& state)
{
    if (!game_harness::BenchGame(true)) return state.SkipWithError("the game did not start");
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    for (auto _ : state) {
        kvl_Object_game_obj_Create_0(game, game);
        state.PauseTiming();
        for (int object : {obj::event_manager_obj, obj::input_obj, obj::audio_obj, obj::bloom_obj}) Remove(object);
        // The text renderer takes one set-up a process; the next run sets it up again.
        game_harness::Harness::Call("variable_struct_remove", {Value(kGlobal), Value("__glint_lcg")});
        game_harness::BenchGame()->Step(1);
        state.ResumeTiming();
    }
}
BENCHMARK(GameStartup)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
