// labels: gfx_frame runner
// The runner process on a writer-made game, headless: the shell's window opens on the off-screen
// driver and hands its context to the graphics start-up, so the frames the runner runs around
// each step open the scene: the window is black before the first frame is drawn and shows the
// room's colour after it. The game has no rooms, so the room it gets (640 x 480) sizes the region.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(FrameRun, HeadlessFramesDrawOnTheOffscreenContext)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_FRAME_GAME_EXE) + " -game \"" + VX_FRAME_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "create region 640x480 graphics 1 scenes 1 open 1 flip 0 pixel 4278190080 shot taken",
        "step 3 region 640x480 graphics 1 scenes 3 open 1 flip 0 pixel 4290822336 shot taken",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("GR_D3D_Init()"), std::string::npos) << r.out;
}
