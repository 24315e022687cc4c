// labels: screens game
// links: vx_game
// The entry pages in real games of their own, each in a child process: esc on the title in each
// of its states, and the main menu's quit row, end the run with status 0; with no sound device the
// warning still hands over to the title, the menu music starting silently.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/child_run.h"
#include "tests/game/game_harness.h"

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kConfirm = 88, kEsc = 27;

void SetMenu(int v, const Value& value) { kvl::Set(kvl::Object(obj::menu_obj), v, value); }

// A game started and past its first frame, the menu on `page` in `state`, the cursor on `row`;
// `key` is pressed for a frame, then the game has ten frames to end.
std::string EndsWithStatusZero(int page, int state, int row, int key)
{
    return child_run::InChild([=] {
        Harness game;
        if (!game.Start()) return "the game did not start: " + game.Error();
        if (!game.Step(1)) return std::string("the first frame ended the game");
        SetMenu(var::page, Value(page));
        SetMenu(var::state, Value(state));
        SetMenu(var::t, Value(0));
        kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(row), 1);
        if (!game.Step(1)) return std::string("the game ended before the key");
        game.KeyDownAt(game.Frame(), key);
        game.KeyUpAt(game.Frame() + 1, key);
        for (int i = 0; i < 10 && game.Step(1);) ++i;
        if (game.Step(1)) return std::string("the game still runs");
        return game.ExitCode() == 0 ? std::string() : "exit status " + std::to_string(game.ExitCode());
    });
}

TEST(EntryQuit, EscOnTheTitleEndsTheRunInEveryState)
{
    for (int state : {1, 2, 3}) EXPECT_EQ(EndsWithStatusZero(1, state, 0, kEsc), "") << "state " << state;
}

TEST(EntryQuit, WithNoSoundDeviceTheWarningHandsOverToTheTitle)
{
    const std::string report = child_run::InChild([] {
        Harness game;
        if (!game.Start()) return "the game did not start: " + game.Error();
        if (!game.Step(1)) return std::string("the first frame ended the game");
        SetMenu(var::state, Value(0));
        const size_t from = game.Console().size();
        if (!game.Step(3)) return "the game ended:\n" + game.Console().substr(from);
        if (kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::page)) != 1) return std::string("not on the title");
        const std::string said = game.Console().substr(from);
        return said.find("ERROR") == std::string::npos ? std::string() : said;
    });
    EXPECT_EQ(report, "");
}

TEST(EntryQuit, TheMainMenusQuitRowEndsTheRun) { EXPECT_EQ(EndsWithStatusZero(9, 1, 5, kConfirm), ""); }

}  // namespace
