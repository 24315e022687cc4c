// labels: runner values_misc
// The runner process on the values test game, with the collector on: the global variables and
// the globalvar flags saved into a buffer come back a step later, a block with a flag count past
// its end is refused and changes nothing, the interpreter's targets and scope chain answer
// compiled code, and a variable list and a value dump to the debug console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(ValuesGameRun, SavedGlobalsScopesAndDumps)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_VALUES_GAME_EXE) + " -game \"" + VX_VALUES_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "saved 40059 bytes, score declared 1",
        "changed: hp 0, names 5, score declared 0",
        "targets: all reads 11, 100002 reads 11, missing id: Unable to find any instance for object index '100077'",
        "scope: method before, score global 40, inner holds 5, global method",
        "scope delete 1, reads method again",
        "loaded 1: hp 7, score 3, names Ann Bo, score declared 1, hp declared 0",
        "damaged: Save game globalvar flag count 1000000 does not fit the saved data; hp 7, score declared 1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("\nscore(100001) = 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nnames = { \"Ann\" ,\"Bo\" }\n"), std::string::npos) << r.out;
}
