// labels: instance collisions e2e runner
// The collides game run by the runner process as a player starts it (real start-up, collector
// on, sanitizers of the build): instances that come to take part in collisions after the game
// starts, through a query of their object or a change of object, are seen by the collision tree
// where compiled code's writes of x put them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(CollidesGame, MovesOfInstancesBroughtInLaterReachTheCollisionTree)
{
    const std::string cmd = std::string(VX_COLLIDES_GAME_EXE) + " -game \"" + VX_COLLIDES_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        // The begin step sees the x of the frame before, 4 a frame from 0: the box (x .. x + 15)
        // first covers 50 at x 36, in frame 10.
        "frame 10: the ghost found at 50 with x 36",
        // After the step of frame f the hitter is at 4 f: its box first reaches the wall's 60 at
        // x 48, in frame 12.
        "frame 12: hitter at x 48 meets the wall at x 60",
        "end: ghost x 60 hitter x 60 object 3",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
