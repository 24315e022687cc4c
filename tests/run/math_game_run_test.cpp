// labels: runner core_builtins
// The runner process on the maths test game, headless and with the collector on: the trace its
// dice object prints shows the core built-ins reached by name from compiled code.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

using test_process::RunProcess;
using test_process::TraceLines;

TEST(MathGameRun, CoreBuiltinsFromCompiledCode)
{
    test_process::Result r =
        RunProcess(std::string(VX_MATH_GAME_EXE) + " -game \"" + VX_MATH_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "seeded draws repeat yes", "ascending 1 3 5 7 9", "descending, two deleted 9 3 1",
        "format [   3.14]",        "format width 402",    "direction 90 lengthdir_y -10 difference 20",
        "typeof number numeric 1", "touchscreen 0",       "method index 100000 self dice runs on dice",
        "is_method 1 abs(-3) 3",   "choose in range yes",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("Windows8 functionality not supported"), std::string::npos) << r.out;
}
