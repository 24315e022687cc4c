// labels: graphics_builtins shell gl runner
// The graphics game run by the runner process on SDL's off-screen driver, with the collector on:
// GPU states, matrices, surfaces and the caption as scripts reach them through the built-in table.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(GraphicsGame, ScriptsReachTheGpuStatesMatricesSurfacesAndCaption)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_GRAPHICS_GAME_EXE) +
                                 " -game \"" + VX_GRAPHICS_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "blend mode 1",
        "stage 3 anisotropy 7 after the map, stage 0 16",
        "blending 0 inside the push, 1 after the pop",
        "z turn sends (1, 0, 0) to (0 -1 0)",
        "stack empty 0 after a push, top sends (0, 1, 0) to (1 0 0)",
        "stack empty 1 after the pop",
        "resize answers 1",
        "surface now 16x8",
        "application surface resize answers 1",
        "application surface in its frame 64x48",
        "caption \"Graphics game\"",
        "application surface next frame 20x10",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
