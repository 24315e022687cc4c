// labels: room_draw runner gl
// The layer walk game run by the runner process: blocks a draw event destroys or makes while the
// layer is being walked are drawn as the plain walk of the list would draw them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(LayerWalkGame, ChangesMadeDuringTheWalkDrawAsTheListStandsWhenReached)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_LAYER_WALK_GAME_EXE) +
                                 " -game \"" + VX_LAYER_WALK_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    // Columns 0 (the controller's, later the new block's) to 7; room 000040, block ff0000.
    const std::vector<std::string> expected = {
        "frame 2: 000040 ff0000 ff0000 ff0000 000040 ff0000 ff0000 ff0000",
        "frame 3: ff0000 ff0000 ff0000 ff0000 000040 ff0000 ff0000 ff0000",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
