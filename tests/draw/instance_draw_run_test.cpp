// labels: sprites primitives runner
// The runner process on a writer-made game that draws an instance's sprite and surfaces into a
// surface and reads its pixels back: the instance's scale, angle, alpha and blend; a surface tiled
// over the room and turned with corner colours through the built-ins; the sprite tiled over the
// view; and a web load whose failure still ends in the image-loaded event.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(InstanceDrawRun, InstancesAndSurfacesDrawWhereTheirPixelsAreRead)
{
    test_process::Result r = test_process::RunProcess(std::string(VX_INSTANCE_DRAW_GAME_EXE) + " -game \"" +
                                                      VX_INSTANCE_DRAW_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "target set 1",
        "turned and scaled: red, blue, blue, clear, clear",
        "alpha and blend: half red, red, black",
        "surface tiled: blue, red, red, blue",
        "surface general: red, red, clear, clear",
        "sprite tiled: 4096 of 4096 pixels as the frame repeats",
        "target back -1, stack 0",
        "web sprite 1 exists 1 frames 0",
        "image loaded: http://127.0.0.1:1/ship.png id 1 status -1 http 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
