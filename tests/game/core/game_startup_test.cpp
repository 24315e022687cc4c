// labels: gameflow game
// links: vx_game
// The game's start-up and its end in the real game headless, each run a process of its own: the
// order of the controller's start-up seen through recording stand-ins for the built-ins it calls,
// the volume setting heard as its cube, the run stopped with status 1 by game data without the
// numbers' sprite, and the quit to the desktop ending the run with status 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/core/function_table.h"
#include "tests/game/child_run.h"
#include "tests/game/game_harness.h"
#include "tests/game/script_outcome.h"
#include "tests/support/tree_path.h"

namespace {

using game_harness::Harness;
using kvl::Value;

// ---- recording stand-ins ------------------------------------------------------------------------

// Each stand-in writes its built-in's name (with its first argument where that tells calls
// apart) and hands the call on to the built-in it stands in for.
struct Recorded {
    const char* name;
    bool withArgument;
    TRoutine original = nullptr;
};
Recorded s_recorded[] = {
    {"randomize", false},
    {"window_get_width", false},
    {"ini_open", true},
    {"font_add_sprite_ext", false},
    {"draw_set_font", false},
    {"window_set_fullscreen", true},
    {"camera_set_view_size", false},
    {"audio_set_master_gain", false},
    {"part_system_create_layer", true},
    {"instance_create_layer", false},
    {"ds_list_shuffle", false},
};
std::vector<std::string> s_log;
double s_gain = -1;

template <int N>
void Stand(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    const Recorded& r = s_recorded[N];
    std::string line = r.name;
    if (std::string(r.name) == "instance_create_layer" && argc >= 4) {
        line += " " + std::to_string(kvl::Int(args[3]));
    } else if (std::string(r.name) == "audio_set_master_gain" && argc >= 2) {
        s_gain = kvl::Real(args[1]);
    } else if (r.withArgument && argc >= 1) {
        const char* text = kvl::Text(args[0]);
        std::string a = text ? text : std::to_string(kvl::Real(args[0]));
        line += " " + a.substr(a.find_last_of('/') + 1);
    }
    s_log.push_back(line);
    r.original(result, self, other, argc, args);
}

template <int... N>
void StandIn(std::integer_sequence<int, N...>)
{
    const TRoutine stands[] = {&Stand<N>...};
    for (int i = 0; i < int(sizeof...(N)); ++i) {
        int id = -1;
        Code_Function_Find(s_recorded[i].name, &id);
        const char* name = nullptr;
        void* fn = nullptr;
        int args = 0;
        Code_Function_GET_the_function(id, &name, &fn, &args);
        s_recorded[i].original = reinterpret_cast<TRoutine>(fn);
        Function_Replace(s_recorded[i].name, stands[i]);
    }
}
void StandIns() { StandIn(std::make_integer_sequence<int, int(std::size(s_recorded))>{}); }

size_t At(const std::string& line)
{
    const auto it = std::find(s_log.begin(), s_log.end(), line);
    return it == s_log.end() ? std::string::npos : size_t(it - s_log.begin());
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A save folder whose machine settings hold the volume, for a run to start on.
std::string SaveFolderWithVolume(double volume)
{
    char pattern[] = "/tmp/vx_startup_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    mkdir((folder + "/game").c_str(), 0755);
    std::ostringstream v;
    v << volume;
    std::ofstream(folder + "/game/game_settings.ini") << "[user_settings]\ngame_volume=\"" << v.str() << "\"\n";
    return folder;
}

// ---- the tests --------------------------------------------------------------------------------------

// Every step reads what the steps before it set: the clock's seed first, then the localisation,
// the deck, the settings and the palettes, the fonts, the window and the view, the volume, the
// particle systems, and last the controllers (listeners after the event manager they register
// with).
TEST(GameStartup, TheControllersStartUpInItsOrder)
{
    const std::string report = child_run::InChild([] {
        Harness game;
        game.BeforeGameStarts(StandIns);
        if (!game.Start()) return "the game did not start: " + game.Error();
        if (!game.Step(1)) return std::string("the first step ended the game");
        const std::vector<std::string> order = {"randomize",
                                                "window_get_width",
                                                "ds_list_shuffle",
                                                "ini_open game_settings.ini",
                                                "ini_open palettes.ini",
                                                "font_add_sprite_ext",
                                                "draw_set_font",
                                                "window_set_fullscreen 1.000000",
                                                "camera_set_view_size",
                                                "audio_set_master_gain",
                                                "part_system_create_layer ForegroundParticles",
                                                "part_system_create_layer BackgroundParticles",
                                                "instance_create_layer " + std::to_string(int(obj::event_manager_obj)),
                                                "instance_create_layer " + std::to_string(int(obj::input_obj)),
                                                "instance_create_layer " + std::to_string(int(obj::audio_obj)),
                                                "instance_create_layer " + std::to_string(int(obj::bloom_obj)),
                                                "instance_create_layer " + std::to_string(int(obj::menu_obj))};
        size_t last = 0;
        std::string out;
        for (const std::string& step : order) {
            const size_t at = At(step);
            if (at == std::string::npos) out += "never: " + step + "\n";
            else if (at < last) out += "too early: " + step + "\n";
            else last = at;
        }
        // The listeners are on the bus the controllers made.
        const Value map = kvl::Get(kvl::Object(obj::event_manager_obj), var::event_map);
        for (const char* event : {"notification_new", "notification_complete", "game_end"})
            if (!kvl::Truthy(Harness::Call("ds_map_exists", {map, Value(event)})))
                out += std::string("no listener of ") + event + "\n";
        // The first step was the title start: the menus are up and the controller waits in them.
        if (kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::state)) != 1) out += "not in the main menu state\n";
        return out.empty() ? out : out + Joined(s_log);
    });
    EXPECT_EQ(report, "");
}

// The master gain is the volume setting cubed, so half the setting is an eighth of the gain.
TEST(GameStartup, TheVolumeSettingIsHeardAsItsCube)
{
    for (const auto& [volume, gain] : {std::pair{0.0, 0.0}, std::pair{0.5, 0.125}, std::pair{1.0, 1.0}}) {
        const std::string folder = SaveFolderWithVolume(volume);
        const std::string report = child_run::InChild([&, volume = volume, gain = gain] {
            Harness game;
            game.PlayAudio();
            game.KeepSaveFolder(folder);
            game.BeforeGameStarts(StandIns);
            if (!game.Start()) return "the game did not start: " + game.Error();
            const double heard = kvl::Real(Harness::Call("audio_get_master_gain", {Value(0)}));
            if (std::fabs(s_gain - gain) > 1e-12 || std::fabs(heard - gain) > 1e-6)
                return "volume " + std::to_string(volume) + " gave " + std::to_string(s_gain) + ", heard " +
                       std::to_string(heard);
            return std::string();
        });
        EXPECT_EQ(report, "") << "volume " << volume;
        std::system(("rm -rf '" + folder + "'").c_str());
    }
}

// Game data without the numbers' sprite: the sprite font's built-in raises its error, which stops
// the run as the runner's errors do.
TEST(GameStartup, GameDataWithoutTheNumbersSpriteStopsTheRun)
{
    const std::string report = child_run::InChild([] {
        // The error goes where the runner's errors go: the process's output, kept here to read.
        char pattern[] = "/tmp/vx_startup_out_XXXXXX";
        const int file = mkstemp(pattern);
        dup2(file, 1);
        dup2(file, 2);
        Harness game;
        game.UseGameFile(VX_GAME_WITHOUT_NUMBERS);
        if (game.Start()) return std::string("the game started");
        std::fflush(stdout);
        std::fflush(stderr);
        std::ifstream in(pattern);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        unlink(pattern);
        std::string out;
        if ((said + game.Console()).find("Trying to create font from non-existing sprite.") == std::string::npos)
            out += "no sprite font error in:\n" + said;
        if (game.ExitCode() != 1) out += "exit status " + std::to_string(game.ExitCode());
        return out;
    });
    EXPECT_EQ(report, "");
}

// The quit button's script ends the application through the runner's end of the game.
TEST(GameStartup, QuitGameEndsTheRunWithStatusZero)
{
    const std::string report = child_run::InChild([] {
        Harness game;
        if (!game.Start()) return "the game did not start: " + game.Error();
        const auto quit = game_harness::RunScript(scr::quit_game);
        if (!quit.error.empty()) return "quit_game raised " + quit.error;
        for (int i = 0; i < 10 && game.Step(1); ++i) {}
        if (game.Step(1)) return std::string("the game still runs");
        return game.ExitCode() == 0 ? std::string() : "exit status " + std::to_string(game.ExitCode());
    });
    EXPECT_EQ(report, "");
}

}  // namespace
