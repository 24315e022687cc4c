// labels: draw skeleton runner gl
// The runner process on the vector sprite game, on SDL's off-screen driver with the collector on:
// the sprite the writer made from its vector source loads with the timeline's size and box, and
// its frames drawn with and without fringes, turned, scaled, faded, masked and with frame numbers
// outside the count match the pictures stored from our own run at three steps
// (VX_UPDATE_SCREENS=1 stores them anew).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

using saved_pictures::Decode;
using saved_pictures::Find;
using saved_pictures::Picture;
using saved_pictures::ReadFile;

TEST(VectorGameRun, VectorSpriteFramesDrawAsStored)
{
    char folder[] = "/tmp/vx_vector_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY VX_TEST_COLLECT=1 XDG_DATA_HOME=" + std::string(folder) + " " +
        VX_VECTOR_GAME_EXE + " -game \"" + VX_VECTOR_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {"vector sprite 30x30 frames 3 box 1,0,30,30"};
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    bool allMatch = true;
    for (int step : {2, 5, 8}) {
        const std::string name = "vector_" + std::to_string(step) + ".png";
        const fs::path shot = Find(folder, name);
        ASSERT_FALSE(shot.empty()) << "no " << name << " in " << folder;
        const Picture got = Decode(ReadFile(shot));
        const int off = saved_pictures::CompareWithStored(got.rgba, got.w, got.h, fs::path(VX_VECTOR_SCREENS) / name,
                                                          [](int, int) { return false; });
        EXPECT_EQ(off, 0) << "channels away from the stored picture at step " << step << "; the shot is " << shot;
        allMatch = allMatch && off == 0;
    }
    if (allMatch) fs::remove_all(folder);
}
