// labels: room_draw runner gl
// The layer drawing game run by the runner process: a tiled background layer, a scrolled tilemap
// layer of non-square tiles in four orientations with its begin script, a particle system element,
// the tilemap and one tile drawn by script, and an instance, read back from the window's pixels.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(LayerDrawGame, EveryElementShowsInItsPlaceAndOrientation)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_LAYER_DRAW_GAME_EXE) +
                                 " -game \"" + VX_LAYER_DRAW_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "tiles begin script on layer tiles",
        "ground 00c000 00c000",
        // Turned clockwise: the image's left column runs along the top, bottom to top.
        "layer plain RGBY",
        "layer mirror GRYB",
        "layer flip BYRG",
        "layer rotate BRYG",
        "left of the scrolled map 00c000",
        "script plain RGBY",
        "script mirror GRYB",
        "script flip BYRG",
        "script rotate BRYG",
        "draw_tile mirror+flip YBGR",
        "trimmed rotate at 8 BRYG above 00c000",
        "trimmed rotate at 32 BRYG above 00c000",
        "trimmed mirror GRYB",
        "block ff00ff particle ffffff",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
