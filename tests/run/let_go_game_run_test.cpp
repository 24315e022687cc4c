// labels: runner gc rooms
// The runner process on the let-go test game, with the collector on: destroyed instances that were
// given new arrays just before are freed with them by the collections that follow and at
// shut-down, with no sanitizer report, and a live instance keeps its replaced array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(LetGoGameRun, DestroyedInstancesKeepTheirNewArraysUntilTheyAreFreed)
{
    test_process::Result r =
        test_process::RunProcess("VX_TEST_COLLECT=1 timeout 60 " + std::string(VX_LET_GO_GAME_EXE) +
                                 " -game \"" + VX_LET_GO_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("AddressSanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {"kept holder: 16 rows, the last 12"};
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
