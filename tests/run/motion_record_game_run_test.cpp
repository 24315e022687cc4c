// labels: instance e2e runner
// The motion-record game run by the runner process as a player starts it (real start-up,
// collector on, sanitizers of the build): instances set moving between motion passes, by their
// own step and by an event the motion pass runs move from the pass a plain walk over every
// instance would move them in, among hundreds standing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(MotionRecordGame, EveryWriteThatSetsAnInstanceMovingMovesItInThePassAfter)
{
    const std::string cmd =
        std::string(VX_MOTION_RECORD_GAME_EXE) + " -game \"" + VX_MOTION_RECORD_GAME_FILE + "\" -headless 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        // m1: 2 a frame from frame 3; friction from frame 7 takes 1 a frame off its speed; its own
        // step sets -3 in frame 9, which friction brings to -2, -1 and 0.
        // m2: gravity from frame 4 adds 0.5 to its speed every frame before it moves; taken off in
        // frame 9, it leaves m2 moving 2.5 a frame.
        // The path ends in frame 5: b moves in that frame's pass, a from the next.
        "frame 1: m1 x 0, m2 y 0, a x 100, b x 200",
        "frame 2: m1 x 0, m2 y 0, a x 100, b x 200",
        "frame 3: m1 x 2, m2 y 0, a x 100, b x 200",
        "frame 4: m1 x 4, m2 y 0.5, a x 100, b x 200",
        "frame 5: m1 x 6, m2 y 1.5, a x 100, b x 205",
        "frame 6: m1 x 8, m2 y 3, a x 105, b x 210",
        "frame 7: m1 x 9, m2 y 5, a x 110, b x 215",
        "frame 8: m1 x 9, m2 y 7.5, a x 115, b x 220",
        "frame 9: m1 x 7, m2 y 10, a x 120, b x 225",
        "frame 10: m1 x 6, m2 y 12.5, a x 125, b x 230",
        "frame 11: m1 x 6, m2 y 15, a x 130, b x 235",
        "end of path in frame 5",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
