// The real localisation table loaded and the text struct built from it, as the game's start-up
// does, in the real game headless (the harness of the game's tests). The goal is under 5 ms of
// start-up; release build, this machine: 1.5 ms.
#include <benchmark/benchmark.h>

#include "bench/support/least_work.h"
#include "tests/game/game_harness.h"

namespace {

void BM_LoadTableAndBuildTexts(benchmark::State& state)
{
    // One game per process: a fixed count of iterations makes this run the only one.
    game_harness::Harness game;
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    kvl::Value path = kvl::Get(kvl::Global(), var::working_directory);
    path += "data/localization.csv";
    for (auto _ : state) {
        kvl::Script(self, self, scr::init_localization, {path, kvl::Value("en-us")});
        kvl::Value texts = kvl::Script(self, self, scr::get_localized_struct);
        benchmark::DoNotOptimize(texts.kind);
    }
}

}  // namespace

BENCHMARK(BM_LoadTableAndBuildTexts)->Iterations(vx_bench::Iterations(50))->Unit(benchmark::kMillisecond);
