// labels: room_draw gl runner
// The surface nesting game run by the runner process on SDL's off-screen driver, with the
// collector on: a surface left for a nested one and taken back is drawn the right way up, in a
// frame and outside one, and the white texture outlives the game's load and draws white.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(SurfaceNestGame, NestedSurfacesStayUprightAndTheWhiteTextureOutlivesTheLoad)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_SURFACE_NEST_GAME_EXE) +
                                 " -game \"" + VX_SURFACE_NEST_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        // After the game's two textures, ids 0 and 1; the last is the application surface's, made as
        // the room starts.
        "white texture 2 of 4, 1x1, its record 1",
        "white texture draws ffffff",
        "outside a frame, 1 inside: top 0000ff bottom 000000",
        "outside a frame, 2 inside: top 0000ff bottom 000000",
        "inside a frame, 1 inside: top 0000ff bottom 000000",
        "inside a frame, 2 inside: top 0000ff bottom 000000",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
