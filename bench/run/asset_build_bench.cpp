// The game's whole asset pass as the build runs it: game_art draws every sprite frame and the
// contact sheet, then gamedata packs the frames onto texture pages, draws the fonts' glyph sheets,
// writes their glyph descriptions and the game data file. The figure is the wall time of one pass
// into an empty folder; the goal is well under 20 seconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/least_work.h"

namespace {

void AssetBuild(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx_asset_build_bench";
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "fonts");
        const std::string d = dir.string();
        const std::string art =
            std::string("'") + VX_GAME_ART + "' '" + VX_GAME_MANIFEST + "' '" + d + "' '" + d + "/contact_sheet.png'";
        const std::string data = std::string("'") + VX_GAMEDATA + "' '" + VX_GAME_MANIFEST + "' -o '" + d +
                                 "/game.ios' -I '" + d + "' --glyphs '" + d + "/fonts'";
        if (std::system(art.c_str()) != 0 || std::system(data.c_str()) != 0) {
            state.SkipWithError("the asset pass failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(AssetBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vx_bench::Iterations(3));

}  // namespace
