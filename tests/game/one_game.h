// One real game for every test of a file, started before its first test and ended after its last
// (only when that file's tests run): `vx_test::FileEnvironment<game_harness::OneGame>(__FILE__)`.
#pragma once

#include <gtest/gtest.h>

#include "tests/game/game_harness.h"
#include "tests/support/test_main.h"

namespace game_harness {

class OneGame : public ::testing::Environment {
public:
    static inline Harness* game = nullptr;

    OneGame() = default;
    explicit OneGame(bool windowAtView) : m_windowAtView(windowAtView) {}

    void SetUp() override
    {
        game = new Harness;
        if (m_windowAtView) game->WindowAtView();
        ASSERT_TRUE(game->Start()) << game->Error();
    }
    // The game's first frame, where the title start state makes the menus: a test that works on
    // them starts from there, once per game.
    static void PastTheFirstFrame()
    {
        if (game->Frame() == 0) {
            ASSERT_TRUE(game->Step(1));
        }
    }
    void TearDown() override
    {
        delete game;
        game = nullptr;
    }

private:
    bool m_windowAtView = false;
};

// The file's one game with its off-screen window at the view's size (Harness::WindowAtView), for
// files whose tests read only the application surface, the call trace or the game's variables.
class OneGameAtView : public OneGame {
public:
    OneGameAtView() : OneGame(true) {}
};

// The running game as the files that share it name it (`using game_harness::s_game;`), one name
// for them all: files of a unity batch share their file-local names.
inline Harness*& s_game = OneGame::game;

}  // namespace game_harness
