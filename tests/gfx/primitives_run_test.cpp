// labels: primitives runner
// The runner process on a writer-made game: a vertex format made and deleted through the
// built-ins, a surface made, refused at size zero or less, set as the target on the shell's GL
// context, grabbed, resized and freed, the game's shader selected, and hostile texture values
// refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(PrimitivesRun, PrimitivesSurfacesFormatsAndShadersInTheRunner)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_PRIMITIVES_GAME_EXE) + " -game \"" + VX_PRIMITIVES_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "circle steps 24",
        "format 16777216 stride 24 elements 3",
        "format deleted 1",
        "surface -5x10 -1 0x7 -1",
        // Surface 0 and texture 2 are the application surface's, made as the room starts; texture 0
        // is the game's page, 1 the white texture.
        "surface 1 size 32x32 texture 3",
        "graphics 1 set 1 target 1 stack 1 grab taken",
        "reset: ",
        "resize to 0 0, to 8x4 1 width 8",
        "freed 1",
        "shaders supported 1",
        "shader current 0 queued 0",
        "shader after reset -1",
        "texel width of a wild value 1",
        "texel width of the page entry 0.125, inside it 1",
        "primitive with a wild texture: Illegal texture supplied.",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
