// labels: collisions e2e runner
// The collision game run by the runner process as a player starts it (real start-up, collector
// on, sanitizers of the build): the collision pass in the step and the game built-ins as the
// game's compiled code calls them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(CollisionGame, MovingInstancesMeetAndTheGameBuiltinsAnswer)
{
    const std::string cmd = std::string(VX_COLLISION_GAME_EXE) + " -game \"" + VX_COLLISION_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "box 100004 create",
        "created 100004, boxes 1",
        "box meets a box at its own place 0, the left one at (4, 0) 1, free there 1",
        // An instance target given as self finds nothing; nearest takes objects only.
        "rectangle finds 100004, point on self finds -4, nearest by id -4",
        "deactivated: boxes 0, exists 0, rectangle finds -4",
        "activated: boxes 1",
        // Destroyed once, although asked twice.
        "box 100004 destroy",
        "destroyed: exists 0",
        // Frame 7 brings the boxes into contact; the solid one puts both back where they stood
        // before the events run, the right one (moved last, so tested first) first.
        "frame 7: right collides at x 28, other at x 12",
        "frame 7: left collides at x 12, other at x 28",
        "left at x 12, right at x 28",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
