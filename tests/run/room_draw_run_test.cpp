// labels: room_draw runner gl
// The room drawing game run by the runner process: the frame's passes in their order across two
// views, the views' camera scripts around each view, and the window's pixels once presented.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(RoomDrawGame, OneFrameRunsEveryPassInOrderThroughBothViews)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_ROOM_DRAW_GAME_EXE) +
                                 " -game \"" + VX_ROOM_DRAW_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> expected = {"pre-draw view 0"};
    for (const char* view : {"0", "1"})
        for (const char* pass : {"camera begin", "draw begin", "draw", "draw end", "camera end"})
            expected.push_back(std::string(pass) + " view " + view);
    // The view loop leaves the last view's index until the frame is over.
    for (const char* pass : {"post-draw", "gui begin", "gui", "gui end"})
        expected.push_back(std::string(pass) + " view 7");
    expected.push_back("port 0: room 000040 block ff0000 see-through 000040 hidden block 000040");
    expected.push_back("port 32: room 000040 block ff0000 see-through 000040 hidden block 000040");
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
