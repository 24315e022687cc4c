// labels: room_draw runner gl
// The lean draw game run by the runner process: sprites drawn in the batch's lean forms show the
// pixels blending shows, and blending switched off stays off through later frames.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(LeanDrawGame, LeanFormsDrawAsBlendingAndBlendingOffLastsAcrossFrames)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_LEAN_DRAW_GAME_EXE) +
                                 " -game \"" + VX_LEAN_DRAW_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "frame 1: see-through 000040 block ff0000 cut form built",
        "frame 4: see-through 00ff00 block ff0000 gui see-through 00ff00 gui block ff0000",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
