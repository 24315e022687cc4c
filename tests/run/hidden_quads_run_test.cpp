// labels: room_draw runner gl
// The hidden-quads game run by the runner process: blocks hidden under later ones are left out of
// the drawing, and the window shows the pixels it shows with every block drawn.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(HiddenQuadsGame, LeavingHiddenBlocksOutDrawsTheSamePixels)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_HIDDEN_QUADS_GAME_EXE) +
                                 " -game \"" + VX_HIDDEN_QUADS_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "frame 1: hidden blocks left out yes",
        "frame 2: hidden blocks left out 0, pixels as in frame 1 yes",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
