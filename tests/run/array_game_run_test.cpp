// labels: runner array_object array_json
// The runner process on the array test game, a script-object project, with the collector on:
// the standard Array, Math and Number objects answer compiled code, the game's scripts serve as
// callbacks, and an array kept in a global variable survives steps and a collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(ArrayGameRun, ArraysMathAndNumbersFromCompiledCode)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_ARRAY_GAME_EXE) + " -game \"" + VX_ARRAY_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "sorted 1,10,9,apple,pear,",
        "numeric 1,3,5,12,40, mapped 2,6,10,24,80, even 12,40, sum 61",
        "spliced 3,5 from 1,x,12,40, pushed to 5, index of x 1",
        "sort(undefined) threw Could not call comparison function from Array.prototype.sort",
        "sort under a clearing comparator keeps 5 elements",
        "pow 1024 NaN, round -2 3, max -Infinity, min -1",
        "255 in 16 ff, 0.5 in 3 0.111111... (37 chars), toFixed 3.14, toPrecision 123.00, toExponential 1.23456e+02",
        "kept after 4 steps: first,,3 and inner,2",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
