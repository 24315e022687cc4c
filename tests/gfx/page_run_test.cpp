// labels: textures runner
// The runner process, headless on the off-screen context, on a writer-made game with embedded
// images and texture groups: the names find the page entries, the groups name the pages' texture
// ids, and the page from the texture chunk, decoded on its first bind, draws into the window
// where its pixels are read back (scaled, tiled), as does a bitmap made from a colour.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

TEST(PageRun, PagesFromTheGameDataDrawAndReadBack)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_PAGE_GAME_EXE) + " -game \"" VX_PAGE_GAME_FILE "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "images 2 whole 1 corner 1",
        "group Default textures 0 1 late 1",
        "page texture 1 uploaded 0",
        "drawn uploaded 1 pixels ",
        "tiled ",
        "bitmap ffc000 outside 000000",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
