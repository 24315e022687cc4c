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

    void SetUp() override
    {
        game = new Harness;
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
};

// The running game as the files that share it name it (`using game_harness::s_game;`), one name
// for them all: files of a unity batch share their file-local names.
inline Harness*& s_game = OneGame::game;

}  // namespace game_harness
