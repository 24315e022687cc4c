// labels: draw_builtins runner e2e gl
// The drawing game run by the runner process on SDL's off-screen driver, with the collector on:
// shapes, sprites (one of them nine-sliced by its game data), the instance's own sprite and a
// background drawn through the built-ins and read back, and a part of the screen saved as an
// opaque PNG in the game's save area.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/gfx/image_readers.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(DrawingGame, BuiltinsDrawShapesSpritesAndABackgroundThatReadBackAtChosenPixels)
{
    char folder[] = "/tmp/vx_drawing_game_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " +
                                 std::string(VX_DRAWING_GAME_EXE) + " -game \"" + VX_DRAWING_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "hsv(0, 0, 255) ffffff, hue of blue 170, merge 808080",
        "filled rectangle at (5, 5): 0000ff",
        "outlined triangle inside at (14, 4): 000000",
        "outlined triangle edge at (16, 2): 0000ff",
        "circle at (30, 6): 00ff00",
        "arrow head at (46, 12): 0000ff",
        "beside the arrow head at (46, 15): 000000",
        "sprite left of its origin at (38, 2): 00ffff",
        "panel corner at (3, 21): 0000ff",
        "panel top edge at (14, 20): 00ff00",
        "panel centre at (14, 26): ff0000",
        "panel far corner at (25, 31): 0000ff",
        "past the panel at (26, 26): 000000",
        "tinted sprite scaled at (43, 43): 00ff00",
        "the instance's own sprite at (56, 6): 00ffff",
        "background bg_solid 4x4",
        "background stretched at (35, 35): 00ffff",
        "opaque pixel ff0000ff",
        "screen part saved 1",
        "tiled room corner at (0, 0): 00ffff",
        "tiled far corner at (63, 47): 00ffff",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    // The part began left of the window: 16 pixels of it were saved, every one opaque.
    std::string shot;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == "drawing_shot.png") shot = e.path();
    ASSERT_FALSE(shot.empty()) << "no screen part in " << folder;
    std::ifstream in(shot, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    int w = 0, h = 0;
    uint8_t* px = ReadPNGFile(bytes.data(), int(bytes.size()), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 20);
    bool opaque = true;
    for (int i = 0; i < w * h; ++i) opaque &= px[i * 4 + 3] == 255;
    EXPECT_TRUE(opaque);
    EXPECT_EQ(std::vector<int>(px + (5 * w + 5) * 4, px + (5 * w + 5) * 4 + 3), (std::vector<int>{255, 0, 0}))
        << "the red rectangle at (5, 5)";
    FreePNGFile();
    fs::remove_all(folder);
}
