// labels: physics runner e2e gl
// The particle-flags room run by the runner process on SDL's off-screen driver, with the collector
// on: blocks of liquid, elastic, and elastic colour-mixing particles fall onto a floor; the liquid
// spreads, the elastic block stands, the mixing red and blue blocks turn purple and the green one
// beside them stays green. The particles drawn with a sprite are compared with the picture stored
// from our own run (VX_UPDATE_SCREENS=1 stores it anew).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"

namespace fs = std::filesystem;

TEST(ParticleFlagsGame, LiquidSpreadsAnElasticBlockStandsAndMixingBlocksTurnPurple)
{
    char folder[] = "/tmp/vx_particle_flags_game_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " +
        std::string(VX_PARTICLE_FLAGS_GAME_EXE) + " -game \"" + VX_PARTICLE_FLAGS_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        "a block of liquid 15.0 x 18.0 and an elastic block 16.5 x 18.0 pixels",
        "the liquid spread over the floor",
        "the elastic block kept its shape",
        "the red block is purple, the blue block is purple",
        "the green block is still green",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const std::string shot = saved_pictures::Find(folder, "particle_flags_shot.png");
    ASSERT_FALSE(shot.empty()) << "no particle_flags_shot.png in " << folder;
    const saved_pictures::Picture got = saved_pictures::Decode(saved_pictures::ReadFile(shot));
    const int off = saved_pictures::CompareWithStored(
        got.rgba, got.w, got.h, std::string(VX_PHYSICS_GAME_PICTURES) + "/particle_flags_shot.png",
        [](int, int) { return false; });
    EXPECT_EQ(off, 0) << "the shot differs from the stored picture; it is " << shot;
    if (!HasFailure()) fs::remove_all(folder);
}
