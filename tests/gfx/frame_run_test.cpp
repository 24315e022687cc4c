// labels: gfx_frame runner
// The runner process on a writer-made game, headless: the graphics start-up takes the game's
// region though no window opens, and the frames the runner runs around each step leave the
// scene closed and read no pixels, since there is no context to draw on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

TEST(FrameRun, HeadlessFramesRunWithoutAContext)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_FRAME_GAME_EXE) + " -game \"" VX_FRAME_GAME_FILE "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "create region 64x48 graphics 0 scenes 0 open 0 flip 0 pixel 0 shot none",
        "step 3 region 64x48 graphics 0 scenes 0 open 0 flip 0 pixel 0 shot none",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("GR_D3D_Init()"), std::string::npos) << r.out;
}
