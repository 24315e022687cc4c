// labels: particles e2e runner
// The particles game run by the runner process as a player starts it (real start-up, collector
// on, sanitizers of the build, SDL's off-screen driver): a burst moves two pixels a step in the
// window until its life ends, a spawn cycle grows once a step instead of hanging the step, and
// a ring effect gives one particle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(ParticlesGame, ABurstMovesEveryStepAndDiesOnTime)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_PARTICLES_GAME_EXE) +
                                 " -game \"" + VX_PARTICLES_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "system 0 emitter 0: 3 particles",
        "ring: system 3 exists 1 with 1 particles",
        "after 1 steps: 3 sparks, pixel at 18 00ff00, at 12 000000; cycle 3",
        "after 2 steps: 3 sparks, pixel at 20 00ff00, at 14 000000; cycle 9",
        "placed at 10 5: pixel at 30 00ff00",
        "after 3 steps: 3 sparks, pixel at 22 00ff00, at 16 000000; cycle 27",
        "after 4 steps: 0 sparks, pixel at 24 000000, at 18 000000; cycle 81",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
