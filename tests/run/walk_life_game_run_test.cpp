// labels: instance e2e runner
// The walk-life game run by the runner process as a player starts it (real start-up, collector
// on, sanitizers of the build): step bodies that destroy, deactivate, activate, change and create
// instances of their own object's list run exactly the bodies the plain walk along the list
// would, each instance tested when it is reached.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(WalkLifeGame, BodiesRunAreThoseOfThePlainWalk)
{
    const std::string cmd = std::string(VX_WALK_LIFE_GAME_EXE) + " -game \"" + VX_WALK_LIFE_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "frame 1: 1 2 3 4 5 6 7 8",
        "frame 2: 1 2 3 5 6 7 8",  // 4 destroyed by 1
        "frame 3: 1 2 3 5 6 7 8",
        "frame 4: 1 2 3 5 7 8",  // 6 deactivated by 2
        "frame 5: 1 2 3 5 7 8",
        // 7, changed by 3, runs its new object's event in the old list this once; 6, activated by
        // 8, comes back to the end of the list after the pass
        "frame 6: 1 2 3 5 o7 8", "frame 7: 1 2 3 5 8 6 o7",
        "frame 8: 1 2 3 5 6 o7",  // 8 destroyed by 1 without events; 9 made by 6 waits a pass
        "frame 9: 1 2 3 5 6 9 o7",
        "frame 10: 1 3 5 6 9 o7",  // 2 deactivated in the begin step
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
