// labels: textures runner
// The runner process, headless on the off-screen context, on a writer-made game with embedded
// images and texture groups: the names find the page entries, the groups name the pages' texture
// ids, and the page from the texture chunk, decoded on its first bind, draws into the window
// where its pixels are read back (scaled, tiled, blended), as does a bitmap made from a colour.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(PageRun, PagesFromTheGameDataDrawAndReadBack)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_PAGE_GAME_EXE) + " -game \"" + VX_PAGE_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "images 2 whole 1 corner 1",
        "group Default textures 0 1 late 1",
        "page texture 1 uploaded 0",
        // Scaled by 4: texels (0, 0) red, (7, 0) green at half alpha over black, (0, 3) blue;
        // nothing past the page's 32 pixels.
        "drawn uploaded 1 pixels 0000ff 008000 ff0000 000000",
        // The page's red corner, 2 x 2 a tile, along the whole row and on no other.
        "tiled 0000ff 0000ff 000000",
        "bitmap 00c0ff outside 000000",
        "half 00607f",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
