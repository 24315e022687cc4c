// labels: physics runner e2e gl
// The particle room run by the runner process on SDL's off-screen driver, with the collector on:
// 2,000 particles poured row by row into a box of static bodies settle in it, and the particles
// drawn with a sprite over the debug drawing are compared with the picture stored from our own run
// (VX_UPDATE_SCREENS=1 stores it anew).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(ParticlesGame, TwoThousandParticlesPouredIntoABoxSettleThereAndDrawAsStored)
{
    char folder[] = "/tmp/vx_liquid_game_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " +
                                 std::string(VX_LIQUID_GAME_EXE) + " -game \"" + VX_LIQUID_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        "2000 particles poured",
        "2000 particles, 2000 of them at rest in the box",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const std::string shot = saved_pictures::Find(folder, "liquid_shot.png");
    ASSERT_FALSE(shot.empty()) << "no liquid_shot.png in " << folder;
    const saved_pictures::Picture got = saved_pictures::Decode(saved_pictures::ReadFile(shot));
    const int off = saved_pictures::CompareWithStored(got.rgba, got.w, got.h,
                                                      std::string(VX_PHYSICS_GAME_PICTURES) + "/liquid_shot.png",
                                                      [](int, int) { return false; });
    EXPECT_EQ(off, 0) << "the shot differs from the stored picture; it is " << shot;
    if (!HasFailure()) fs::remove_all(folder);
}
