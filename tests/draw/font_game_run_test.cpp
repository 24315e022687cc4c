// labels: fonts runner
// The runner process on a writer-made game whose font chunk and texture page were drawn from a
// TrueType face: the font as the loader read it, text measured and drawn through the built-ins
// into a surface and read back, alignment, and the text forms a drawn number and array take.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(FontRun, TextDrawsWithTheFontOfTheGameData)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_FONT_GAME_EXE) + " -game \"" + VX_FONT_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "font 0 exists 1: fnt_hud face DejaVu Sans size 12, first 32 last 126, 95 glyphs, entry yes",
        "font set 0; Hello is as wide as its advances 1, as tall as the font's line 1",
        "graphics 1: Hello lights pixels 1, within its width 1",
        "right-aligned ends by 90: 1",
        "42 draws as \"42\": 1; the array draws as [ 7,7 ]: 1",
        "string_width of the array: string_width argument 1 incorrect type (array) expecting a String (VXGS)",
        "string_width of 12 is that of \"12\": 1",
        "coloured Hello lights pixels: 1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
