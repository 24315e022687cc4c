// The real game started once for a whole suite of the text renderer's tests, with the renderer set
// up as the game's own start sets it up.
#pragma once

#include <gtest/gtest.h>

#include "tests/game/game_harness.h"
#include "tests/game/script_outcome.h"

namespace game_harness {

// A failure here is fatal to the suite's set-up: callers with more to do after it check
// HasFatalFailure().
inline void StartTextSuite(Harness** game)
{
    *game = new Harness;
    ASSERT_TRUE((*game)->Start()) << (*game)->Error();
    ASSERT_EQ(StartTextRenderer(), "") << (*game)->Console();
}

}  // namespace game_harness
