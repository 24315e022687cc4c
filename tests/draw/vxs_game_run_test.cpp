// labels: draw skeleton runner gl
// The runner process on the ".vxs" game, on SDL's off-screen driver with the collector on: the
// vector sprite file the writer laid beside the game data is added by sprite_add with the file's
// own size, box and the origin asked for, a name that is no file gives -1, and the frames drawn
// match the picture stored from our own run (VX_UPDATE_SCREENS=1 stores it anew).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(VxsGameRun, AVectorFileAddedAtRunTimeDrawsAsStored)
{
    char folder[] = "/tmp/vx_vxs_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY VX_TEST_COLLECT=1 XDG_DATA_HOME=" + std::string(folder) + " " +
        VX_VXS_GAME_EXE + " -game \"" + VX_VXS_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {"missing.vxs gives -1",
                                               "badge.vxs 30x30 frames 3 origin 16,16 box 1,0,30,30"};
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const fs::path shot = saved_pictures::Find(folder, "vxs.png");
    ASSERT_FALSE(shot.empty()) << "no vxs.png in " << folder;
    const saved_pictures::Picture got = saved_pictures::Decode(saved_pictures::ReadFile(shot));
    const int off = saved_pictures::CompareWithStored(got.rgba, got.w, got.h, fs::path(VX_VXS_SCREENS) / "vxs.png",
                                                      [](int, int) { return false; });
    EXPECT_EQ(off, 0) << "channels away from the stored picture; the shot is " << shot;
    if (off == 0) fs::remove_all(folder);
}
