// labels: room_draw runner gl
// The present game run by the runner process: the window keeps showing the last frame through
// frames that draw nothing, and shows what a step draws once the frame is over, in the blend mode
// set frames before.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(PresentGame, TheWindowKeepsTheLastFrameAndShowsWhatAStepDraws)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_PRESENT_GAME_EXE) + " -game \"" +
                                 VX_PRESENT_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> expected = {
        "room drawn: window left 000040 right 000040, screen left 400000",
        "three frames drawing nothing: window left 000040 right 000040, screen left 400000",
        "a rectangle drawn from a step: window left 0000ff right 000040, screen left ff0000",
        "two more frames drawing nothing: window left 0000ff right 000040, screen left ff0000",
        "green added after frames drawing nothing: window right 00ff40, screen right 40ff00",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
