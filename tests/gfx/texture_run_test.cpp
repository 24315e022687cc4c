// labels: textures runner
// The runner process on a writer-made game whose texture chunk holds a real PNG: the loader
// makes one texture slot per entry with the size from the image header, rewrites the page
// entries to texture ids, the image decodes on demand, and a page entry draws in place; the
// white texture follows the game's own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(TextureRun, TexturesComeFromTheGameData)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_TEXTURE_GAME_EXE) + " -game \"" + VX_TEXTURE_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "textures 4",
        // Texture 0 asked for mips (count 3) and may not be scaled; texture 1 may.
        "0 size 8x4 uv 0.125 0.25 marked 1 mips 3 scalable 0",
        "1 size 8x4 uv 0.125 0.25 marked 0 mips 0 scalable 1",
        // The white texture made when graphics came up is made again after the game's own.
        "2 size 1x1 uv 1 1 marked 0 mips 0 scalable 1",
        // The application surface's, made as the room starts, before the instances' creation.
        "3 size 64x64 uv 0.015625 0.015625 marked 0 mips 0 scalable 1",
        "pages name textures 1 0",
        // Opaque red, half-transparent green, opaque blue.
        "pixels ff0000ff 00ff0080 0000ffff",
        // (10 + 2 * 2, 20 + 1 * 2) to that plus the 4x3 target at scale 2; u 4/8 to 8/8, v 0 to 3/4.
        "quad 14,22 to 22,28 uv 0.5,0 to 1,0.75",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
