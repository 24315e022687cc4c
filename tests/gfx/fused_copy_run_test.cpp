// labels: gfx runner gl
// The runner process on the fuse game (SDL's off-screen driver, the collector on): its
// application surface waits in the view's target as a stretched copy, and a whole-view quad of
// the built-in program drawn over it at the start of the GUI takes the copy in with it, once a
// frame, with the pixels of the copy drawn first and the quad blended over it, within a rounding,
// for normal and additive blends and the plain and white forms; a quad over half the view, one
// through a user shader, one with a blend the program does not make and one drawing the application
// surface itself (one texture, one filter) draw the copy first, with
// the very pixels they always had.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(FusedCopyRun, AWholeViewQuadTakesTheWaitingCopyInAndKeepsThePicture)
{
    test_process::Result r = test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY VX_TEST_COLLECT=1 " +
                                                      std::string(VX_FUSE_GAME_EXE) + " -game \"" +
                                                      VX_FUSE_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    struct Case {
        const char* what;
        int fused;  // draws that took the copy in, in the frame drawn as it is
        int apart;  // most a channel of it may lie from the frame with the copy drawn first
    };
    const Case cases[] = {
        {"normal", 1, 1}, {"additive", 1, 1},   {"additive white", 1, 1},
        {"half", 0, 0},   {"user shader", 0, 0}, {"subtract", 0, 0},
        {"own texture", 0, 0},
    };
    const std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_EQ(lines.size(), sizeof cases / sizeof cases[0]) << r.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Case& c = cases[i];
        const std::string head = std::string(c.what) + ": ";
        ASSERT_EQ(lines[i].compare(0, head.size(), head), 0) << lines[i];
        int fused = -1, then = -1, apart = -1, changed = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str() + head.size(), "fused %d then %d, apart %d, changed %d", &fused, &then,
                              &apart, &changed),
                  4)
            << lines[i];
        EXPECT_EQ(fused, c.fused) << lines[i];
        EXPECT_EQ(then, 0) << lines[i] << ": the point has the copy drawn first";
        EXPECT_LE(apart, c.apart) << lines[i];
        EXPECT_EQ(changed, 1) << lines[i] << ": the quad drew nothing";
    }
}
