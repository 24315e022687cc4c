// The game's start-up on the real game's data headless (the harness of the game's tests): each
// run a fresh process that starts the runner, loads the game data and enters the first room, whose
// game_obj create event is the game's start-up. The time is measured from the runner's first call
// into that create event (its seeding of the random generator) to the end of the start-up, so it
// holds the create event and nothing of the runner's own loading before it.
//
// Goal: under 150 ms a run. Release build, this machine at a load average of 18, five runs: 65.4 ms
// a run (the create event and the rest of the start-up after it).
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <string>

#include "bench/support/least_work.h"
#include "runner/core/function_table.h"
#include "tests/game/child_run.h"
#include "tests/game/game_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

TRoutine s_randomize = nullptr;
Clock::time_point s_createBegan;

// The create event's first built-in: the moment it began, then the built-in itself.
void Randomize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (s_createBegan == Clock::time_point{}) s_createBegan = Clock::now();
    s_randomize(result, self, other, argc, args);
}

void StandIn()
{
    int id = -1;
    Code_Function_Find("randomize", &id);
    const char* name = nullptr;
    void* fn = nullptr;
    int argc = 0;
    Code_Function_GET_the_function(id, &name, &fn, &argc);
    s_randomize = reinterpret_cast<TRoutine>(fn);
    Function_Replace("randomize", Randomize);
}

void GameStartup(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string said = child_run::InChild([] {
            game_harness::Harness game;
            game.BeforeGameStarts(StandIn);
            if (!game.Start()) return std::string("error");
            const auto took = std::chrono::duration<double>(Clock::now() - s_createBegan).count();
            return std::to_string(took);
        });
        if (said.empty() || !std::isdigit(static_cast<unsigned char>(said[0])))
            return state.SkipWithError(("the game did not start: " + said).c_str());
        state.SetIterationTime(std::stod(said));
    }
}
BENCHMARK(GameStartup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vx_bench::Iterations(5));

}  // namespace
