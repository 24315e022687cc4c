// labels: shell gl runner
// The draw game run by the runner process on SDL's off-screen driver: the shell hands its GL
// context to the drawing core at start-up, so a clear of the game's frame shows in the window's
// framebuffer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(DrawGame, TheDrawingCoreDrawsIntoTheShellsWindow)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_DRAW_GAME_EXE) + " -game \"" +
                                 VX_DRAW_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "graphics up 1, shaders 1",
        "cleared to ff0080ff, pixel reads ff0080ff",
        "cleared to ff00ff00, pixel reads ff00ff00",
        "window handle 1, context 1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
