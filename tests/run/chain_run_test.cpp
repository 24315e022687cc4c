// labels: runner e2e
// Two games chained by -exit, run by the runner process as a player starts it (real start-up,
// collector on, sanitizers of the build): the second starts in the same process once the first
// has shut down, with a command line of its name alone, and the process ends after it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(ChainRun, TheGameExitNamesRunsWhenTheFirstEnds)
{
    const std::string cmd = std::string(VX_CHAIN_GAME_EXE) + " -game \"" + VX_CHAIN_GAME_FILE + "\" -exit \"" +
                            VX_CHAIN_NEXT_FILE + "\" -unpaced 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "game 1 of the process: rm_first",
        "game 1: step 2, ending",
        "game 2 of the process: rm_next",
        "game 2: step 2, ending",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    const std::string next = std::string("Processing command line -game \"") + VX_CHAIN_NEXT_FILE + "\"\n";
    EXPECT_NE(r.out.find(next), std::string::npos) << r.out;
}

}  // namespace
