// labels: instance builtins e2e runner
// The step-passes game run by the runner process as a player starts it (real start-up, collector
// on, sanitizers of the build): 4,200 instances, a third of them destroyed and 100 made in one
// begin step, keep the order of the step events, see their previous position, and move by the
// motion pass as their built-in motion says.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(StepPassesGame, EveryInstanceStepsAndMovesInOrderWhileInstancesComeAndGo)
{
    const std::string cmd =
        std::string(VX_STEP_PASSES_GAME_EXE) + " -game \"" + VX_STEP_PASSES_GAME_FILE + "\" -headless 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        // Written hspeed sets speed and direction; friction and gravity are stored as they come.
        "mover 1 made: speed 2 direction 0 hspeed 2 vspeed 0 friction 0.5 gravity 0",
        "mover 2 made: speed 0 direction 0 hspeed 0 vspeed 0 friction 0 gravity 0.25",
        // Frame 2: the 1,400 destroyed before their begin step run none of it; the 100 made in the
        // begin step join at the normal step.
        "frame 1: begin 4200 step 4200 end 4200",
        "frame 2: begin 2800 step 2900 end 2900",
        "frame 3: begin 2900 step 2900 end 2900",
        "frame 4: begin 2900 step 2900 end 2900",
        "out of order 0, previous position wrong 0, steps before a first begin 100",
        // Survivors: x = n + 4 * 0.25 from the step, + 1.5 + 1 + 0.5 + 0 from friction for odd n;
        // y = 0.25 + 0.5 + 0.75 + 1 from gravity for even n; the made ones x = 1000 + k + 3 * 0.25.
        "movers 2900, sum of x 5992025.00, sum of y 3500.00",
        "mover 1: x 5 hspeed 0 speed 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
