// labels: gif runner e2e
// The GIF built-ins in the runner process on the shell's GL context, with no display: a surface
// recorded as a plain and a learned frame, finished into a buffer that holds a GIF file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(GifGame, ASurfaceBecomesTheFramesOfAGifFile)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_GIF_GAME_EXE) + " -game \"" +
                                 VX_GIF_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "gif 0: frames added 0 0, buffer made",
        "file starts GIF89a, longer than its header 1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
