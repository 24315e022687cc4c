// labels: screens game
// links: vx_game
// The ways out of the game from its entry pages, each in a real game of its own in a child
// process: esc on the title in each of its states, and the main menu's quit row, end the run with
// status 0.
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

TEST(EntryQuit, TheMainMenusQuitRowEndsTheRun) { EXPECT_EQ(EndsWithStatusZero(9, 1, 5, kConfirm), ""); }

}  // namespace
