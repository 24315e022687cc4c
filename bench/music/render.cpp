// The whole render of the game's music as a clean build makes it: every group rendered and
// encoded with N workers (the goal: under 60 s with 2), and the build after it, whose every group
// comes from the cache. Wall time is the figure; pin the bench to cores (taskset -c 0,1) to
// measure a 2-core machine. The smoke run takes the cached render alone, whose first render is
// the whole work of the other.
// smoke: --benchmark_min_time=0 --benchmark_filter=CachedRender
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/least_work.h"

namespace fs = std::filesystem;

namespace {

int RenderInto(const fs::path& root, int jobs)
{
    std::string cmd = std::string(VX_SONGRENDER_EXE) + " " + VX_MUSIC_SOURCES + " -o " + (root / "data").string() +
                      " --soundfont " + VX_SOUNDFONT + " --cache " + (root / "cache").string() + " --jobs " +
                      std::to_string(jobs) + " > /dev/null";
    return std::system(cmd.c_str());
}

fs::path Scratch(const char* what)
{
    return fs::temp_directory_path() / ("bench_music_" + std::string(what) + "_" + std::to_string(::getpid()));
}

void FirstRender(benchmark::State& state)
{
    fs::path root = Scratch("first");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        state.ResumeTiming();
        if (RenderInto(root, int(state.range(0))) != 0) state.SkipWithError("songrender failed");
    }
    fs::remove_all(root);
}
BENCHMARK(FirstRender)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void CachedRender(benchmark::State& state)
{
    fs::path root = Scratch("cached");
    fs::remove_all(root);
    if (RenderInto(root, 2) != 0) state.SkipWithError("songrender failed");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "data");
        state.ResumeTiming();
        if (RenderInto(root, 2) != 0) state.SkipWithError("songrender failed");
    }
    fs::remove_all(root);
}
BENCHMARK(CachedRender)->Iterations(vx_bench::Iterations(3))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
