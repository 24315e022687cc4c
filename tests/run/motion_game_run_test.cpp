// labels: motion game_builtins e2e runner
// The motion game run by the runner process as a player starts it (real start-up, collector on,
// sanitizers of the build): a path followed in the motion pass, a grid path found, and room
// changes and the game's end acted on by the main loop in the right step.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(MotionGame, PathGridPathAndRoomChangesThroughTheMainLoop)
{
    const std::string cmd = std::string(VX_MOTION_GAME_EXE) + " -game \"" + VX_MOTION_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "walker starts at (0, 96)",
        "room 0 starts after frame 0",
        "frame 1: walker at (4, 96), on the path 1",
        // Down column 0, along row 3 below the blocked column, and up to the goal; cell (2, 2) is
        // blocked by the wall instance.
        "grid path found 1, wall cell -1, 10 points: (8,8) (8,24) (8,40) (8,56) (24,56) (40,56) (56,56) "
        "(56,40) (56,24) (56,8)",
        "snapped to x 32, on the grid 1",
        "frame 5: walker at (20, 96), on the path 1",
        // At the path's end the walker stops and leaves the path.
        "frame 10: walker at (40, 96), on the path 0",
        "frame 11: walker at (40, 96), on the path 0",
        "frame 11: end step",
        // The request ends the step: no end step in frame 12, and the next room starts before
        // frame 13.
        "frame 12: asking for room 1",
        "room 1 starts after frame 12",
        "frame 13: end step",
        // The restart after game_end is refused: the game ends, and room 0 never starts again;
        // ending the game a second time does not run the game-end script again.
        "frame 14: game_end then game_restart",
        "game-end script in frame 14",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
