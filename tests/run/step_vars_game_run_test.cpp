// labels: instance builtins e2e runner
// The step-variables game run by the runner process as a player starts it (real start-up,
// collector on, sanitizers of the build): every step reads and writes positions and instance
// variables through the variable interface compiled code calls, and a variable removed by name
// while others take the freed cell is found gone by its instance.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(StepVarsGame, VariablesReadAndWrittenEveryStepStayTheirOwn)
{
    const std::string cmd = std::string(VX_STEP_VARS_GAME_EXE) + " -game \"" + VX_STEP_VARS_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        // Removed in the begin step of frame 3, so that frame's step finds it gone.
        "mover 2 lost vx in frame 3",
        // Five steps: 10 + 5 * 1; 20 + 2 * 2 - 3; 30 + 5 * 3; 40 + 5 * 4 + 5 * 2 from hspeed.
        "mover 1: x 15 y 2.5 vx 1 fresh -12345",
        "mover 2: x 21 y 2.5 vx -1 fresh -12345",
        "mover 3: x 45 y 2.5 vx 3 fresh 7",
        "mover 4: x 70 y 2.5 vx 4 fresh -12345",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
