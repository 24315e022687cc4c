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
    void TearDown() override
    {
        delete game;
        game = nullptr;
    }
};

}  // namespace game_harness
