// labels: gfx runner gl
// The runner process on the context game, on SDL's off-screen driver with the collector on, its GL
// context destroyed and made anew by the platform layer before frame 5: the frame drawn after the
// loss (a texture page's sprite, a user shader with its uniform, a surface drawn into each frame,
// text, shapes) has the pixels of the frame before it, and that frame is the picture stored from our own
// run (VX_UPDATE_SCREENS=1 stores it anew). The surface is still there for the game, and its
// display_reset reached the platform's reset.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(ContextLossRun, TheFrameAfterALostContextHasThePixelsOfTheFrameBefore)
{
    char folder[] = "/tmp/vx_context_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY VX_TEST_COLLECT=1 VX_TEST_LOSE_CONTEXT=5 XDG_DATA_HOME=" +
        std::string(folder) + " " + VX_CONTEXT_GAME_EXE + " -game \"" + VX_CONTEXT_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("The GL context is lost before frame 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("GL context made anew"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Calling GraphicsResetM"), std::string::npos) << "display_reset did not reach the platform";
    const std::vector<std::string> expected = {"surface there after the loss: 1"};
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    saved_pictures::Picture shots[2];
    for (int i = 0; i < 2; ++i) {
        const std::string name = "context_" + std::to_string(4 + i) + ".png";
        const fs::path shot = saved_pictures::Find(folder, name);
        ASSERT_FALSE(shot.empty()) << "no " << name << " in " << folder;
        shots[i] = saved_pictures::Decode(saved_pictures::ReadFile(shot));
        ASSERT_FALSE(shots[i].rgba.empty()) << name;
    }
    EXPECT_EQ(shots[1].w, shots[0].w);
    EXPECT_EQ(shots[1].h, shots[0].h);
    EXPECT_TRUE(shots[1].rgba == shots[0].rgba)
        << "the frame after the loss differs from the one before; see " << folder;
    const int off =
        saved_pictures::CompareWithStored(shots[0].rgba, shots[0].w, shots[0].h,
                                          fs::path(VX_CONTEXT_SCREENS) / "context.png", [](int, int) { return false; });
    EXPECT_EQ(off, 0) << "channels away from the stored picture; see " << folder;
    if (off == 0 && shots[1].rgba == shots[0].rgba) fs::remove_all(folder);
}
