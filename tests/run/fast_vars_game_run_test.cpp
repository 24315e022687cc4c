// labels: variables builtins e2e runner
// The fast-variables game run by the runner process as a player starts it (real start-up,
// collector on, sanitizers of the build): the inline paths of the variable interface move an
// instance into a collision, keep speed and direction in step with hspeed and vspeed, and read
// and write own variables while other instances give their cells back every frame and the
// reader gives back one of its own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(FastVarsGame, InlineReadsAndWritesKeepEveryEffect)
{
    const std::string cmd = std::string(VX_FAST_VARS_GAME_EXE) + " -game \"" + VX_FAST_VARS_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "turner made: hspeed 3 vspeed -4 speed 5 direction 53.1301",
        "turner after speed 10: hspeed 6 vspeed -8 speed 10 direction 53.1301",
        "frame 6: label 'four'",
        // 4 a frame from 0: the box (x .. x + 15) first reaches the wall's 40 at x 28.
        "frame 7: bullet at x 28 meets the wall at x 40",
        // The removed variable's cell is the new one's now: the reader's cache must not name it.
        "frame 8: held unset spare 77",
        // The game ends in frame 10's begin step: frames 7 to 9 each meet the wall.
        "bullet: x 28 vx 0 hits 3",
        // Nine steps; the label is 6 from frame 6 and counts on in frames 7 to 9.
        "reader: count 9 label 9 image_speed 2.25 object_index 5",
        "temp: tmp 10 tmp_text 'gone next frame'",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
