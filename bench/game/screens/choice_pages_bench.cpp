// One frame of the main menu, and one of the album choice page with ten albums in the list, in the
// real game headless: the layout's input pass and its draw pass run as the menu controller runs
// them, onto a surface, with the album's record and every text already cached by earlier frames.
// The goals are under 200 us (main menu) and 300 us (albums) of CPU a frame.
//
// Closing note: release build, this machine (Mesa's software renderer, load 64 to 79 on 8 cores),
// the real main menu page: main menu 301 to 619 us, albums 230 to 615 us of CPU a frame over
// runs minutes apart, so the goals are not shown met. A frame makes three GL draws; about two
// thirds of the main thread's time is the software renderer's work behind them (each glint_draw
// flushes the batch when it sets its matrix and again when it resets its shader), the rest the
// text renderer's per-draw calls (its cache key, its matrices as arrays, is_numeric). The free
// thread spins on a whole core under the harness's fixed clock, whose waits return at once: not
// counted in this CPU figure, but it slows the frames' wall time on a loaded machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/least_work.h"
#include "tests/game/bench_game.h"
#include "tests/game/save_area.h"

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kAlbums = 10;

// Ten of the player's packs, each with its title and author, as the mode's list.
void TenAlbums(Harness* game)
{
    const Value list = Harness::Call("ds_map_find_value",
                                     {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap), Value("standard")});
    Harness::Call("ds_list_clear", {list});
    for (int i = 0; i < kAlbums; ++i) {
        const std::string name = "bench_album_" + std::to_string(i);
        const std::filesystem::path folder = save_area::Root(game->SaveFolder()) + "data/music/" + name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "data.json") << "{\"info\": {\"title\": \"Album number " << i
                                            << "\", \"author\": \"Bench author\"}}";
        Harness::Call("ds_list_add", {list, Value(name.c_str())});
    }
}

void Frames(benchmark::State& state, int page, int layout, int album)
{
    Harness* game = game_harness::BenchGame();
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    if (page == 11) TenAlbums(game);
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(0));
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(page));
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(album), 0);
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(0), 1);
    game->Step(3);
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    const Value surface = Harness::Call("surface_create", {Value(320), Value(180)});
    Harness::Call("surface_set_target", {surface});
    for (auto _ : state) {
        for (bool input : {true, false}) {
            kvl::Set(kvl::Object(obj::menu_obj), var::input_step, kvl::Bool(input));
            kvl::Script(menu, menu, layout);
        }
    }
    Harness::Call("surface_reset_target", {});
    Harness::Call("surface_free", {surface});
}

void BM_MainMenuFrame(benchmark::State& state) { Frames(state, 9, scr::mainmenu_page_layout, 0); }
void BM_MusicSelectFrame(benchmark::State& state) { Frames(state, 11, scr::music_select_page_layout, 4); }

}  // namespace

BENCHMARK(BM_MainMenuFrame)->Iterations(vx_bench::Iterations(2000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MusicSelectFrame)->Iterations(vx_bench::Iterations(2000))->Unit(benchmark::kMicrosecond);
