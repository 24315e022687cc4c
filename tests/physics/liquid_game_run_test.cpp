// labels: physics runner e2e gl
// The particle rooms run by the runner process on SDL's off-screen driver, with the collector on,
// their screens compared with the pictures stored from our own runs (VX_UPDATE_SCREENS=1 stores
// them anew): 2,000 particles poured row by row into a box of static bodies settle in it, drawn
// with a sprite over the debug drawing; and blocks of liquid, elastic, and elastic colour-mixing
// particles fall onto a floor, where the liquid spreads, the elastic block stands, the mixing red
// and blue blocks turn purple and the green one beside them stays green.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

namespace {

// Runs the game, checks its traces, and compares the screen it saved as `shot` with the stored one.
void RunRoom(const std::string& exe, const std::string& game, const std::string& shot,
             const std::vector<std::string>& expected)
{
    char folder[] = "/tmp/vx_particle_room_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " + exe +
                                 " -game \"" + game + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const std::string saved = saved_pictures::Find(folder, shot);
    ASSERT_FALSE(saved.empty()) << "no " << shot << " in " << folder;
    const saved_pictures::Picture got = saved_pictures::Decode(saved_pictures::ReadFile(saved));
    const int off = saved_pictures::CompareWithStored(
        got.rgba, got.w, got.h, std::string(VX_PHYSICS_GAME_PICTURES) + "/" + shot, [](int, int) { return false; });
    EXPECT_EQ(off, 0) << "the shot differs from the stored picture; it is " << saved;
    if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}

}  // namespace

TEST(ParticlesGame, TwoThousandParticlesPouredIntoABoxSettleThereAndDrawAsStored)
{
    RunRoom(VX_LIQUID_GAME_EXE, VX_LIQUID_GAME_FILE, "liquid_shot.png",
            {
                "2000 particles poured",
                "2000 particles, 2000 of them at rest in the box",
            });
}

TEST(ParticleFlagsGame, LiquidSpreadsAnElasticBlockStandsAndMixingBlocksTurnPurple)
{
    RunRoom(VX_PARTICLE_FLAGS_GAME_EXE, VX_PARTICLE_FLAGS_GAME_FILE, "particle_flags_shot.png",
            {
                "a block of liquid 15.0 x 18.0 and an elastic block 16.5 x 18.0 pixels",
                "the liquid spread over the floor",
                "the elastic block kept its shape",
                "the red block is purple, the blue block is purple",
                "the green block is still green",
            });
}
