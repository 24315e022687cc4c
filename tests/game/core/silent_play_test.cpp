// labels: gameflow game
// links: vx_game
// A game played with audio switched off (-noaudio), in a child process of its own: the audio
// built-ins then answer nothing at all, and a pause and resume must leave the song's scheduler
// running on without a voice instead of stopping the game.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/child_run.h"
#include "tests/game/game_harness.h"

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kNewTetrad = 6, kFalling = 7, kPause = 11;

int GameState() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }

Value SilentPlayAsGame(int script)
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, {});
}

TEST(SilentPlay, APauseAndResumeWithAudioOffPlaysOn)
{
    const std::string report = child_run::InChild([] {
        Harness game;  // no PlayAudio: the harness starts the runner with -noaudio
        if (!game.Start()) return "the game did not start: " + game.Error();
        if (!game.Step(1)) return std::string("the first frame ended the game");
        CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
        if (!menu) return std::string("no menu after the first frame");
        kvl::Script(menu, menu, scr::add_player_entry, {Value("Rook")});
        kvl::Script(menu, menu, scr::select_player, {Value("Rook")});
        kvl::Script(menu, menu, scr::set_game_mode, {Value(0)});
        kvl::Script(menu, menu, scr::start_gameplay);
        for (int i = 0; i < 400 && GameState() != kNewTetrad && GameState() != kFalling; ++i)
            if (!game.Step(1)) return "the game ended before play:\n" + game.Console();
        if (GameState() != kNewTetrad && GameState() != kFalling) return std::string("play never began");
        if (!game.Step(30)) return "the game ended in play:\n" + game.Console();

        const size_t from = game.Console().size();
        SilentPlayAsGame(scr::pause_gameplay);
        if (!game.Step(10)) return "the game ended in the pause:\n" + game.Console().substr(from);
        if (GameState() != kPause) return "not paused: state " + std::to_string(GameState());
        SilentPlayAsGame(scr::unpause_gameplay);
        if (!game.Step(120)) return "the game ended after the resume:\n" + game.Console().substr(from);
        if (GameState() == kPause) return std::string("still paused");
        const std::string said = game.Console().substr(from);
        return said.find("ERROR") == std::string::npos ? std::string() : said;
    });
    EXPECT_EQ(report, "");
}

}  // namespace
