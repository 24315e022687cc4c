// labels: sprites runner
// The runner process on a writer-made game whose sprite chunk was made from PNG frames: the
// records and packed masks as the loader read them, precise collisions through the game's
// built-ins where the boxes alone would meet, and a frame drawn from its texture page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(SpriteRun, SpritesFromTheGameDataCollideByTheirMasks)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_SPRITE_GAME_EXE) + " -game \"" + VX_SPRITE_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "sprites 2, spr_box at 1",
        "sprite 0 spr_tri: 2 frames 8x8 box 0,0,7,7 precise 1 masks 2 speed 15",
        "sprite 1 spr_box: 1 frames 8x8 box 0,0,7,7 precise 0 masks 0 speed 30",
        "apart: boxes meet 1, masks meet 0",
        "closer: boxes meet 1, masks meet 1",
        "points: (1, 6) 100001, (6, 1) -4",
        // Origin (0, 0), x scale 2: (10, 20) to (26, 28); frame 1's page is texture 1.
        "drawn: quad 10,20 to 26,28 texture 1",
        "missing file: -1, slots 2 then 2",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
