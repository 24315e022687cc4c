// labels: game e2e
// The helper layer in a writer-made game run by the runner process (real start-up, collector on,
// sanitizers): its table of rows, and the one console line that lists the names a game calls that
// the runner lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using test_process::RunProcess;
using test_process::TraceLines;

std::string Game(const char* exe, const char* data) { return std::string(exe) + " -game \"" + data + "\" 2>&1"; }

TEST(KvlGame, TheHelperLayersTable)
{
    test_process::Result r = RunProcess(Game(VX_KVL_GAME_EXE, VX_KVL_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "is_undefined() 1",
        "max(3, 9, 4) 9",
        "self 7 global 70 child 5 parent 1 x of 100002 2",
        // Self's own number read and written in place, a string over it and a number over that, a
        // move, a row with its setter, a comparison, and the error of a variable never set.
        "own 2.5 4 four 6 x 9.5 xprevious 4 speed 1.5 1, never set: Unable to get variable never_set",
        "global 2.5 4 four 6 array 2 bool 1, never set: Unable to get variable never_set",
        // Last captured first; other is the caller, whose score is 7.
        "with visits 3 100003 100002 100001, other's score 21, self back 1",
        "caught \"unable to add a number to string\", self back 1, other back 1",
        "scr_add(2, 3) 5, scr_second(1) 1",
        "method 9",
        // Within one owner the two names share one array, as the runner's arrays do.
        "array length 3 [0] 11 [2] 30 copy [0] 11",
        "out of range: index out of bounds request 5 maximum size is 3",
        "0.1 + 0.2 = 0.3 1, truth of 0.5 0 of 0.51 1",
        "comparisons agree 1",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    EXPECT_EQ(r.out.find("Unresolved names"), std::string::npos) << r.out;
}

TEST(KvlGame, NamesTheRunnerLacksAreListedInOneLineAtStartUp)
{
    test_process::Result r = RunProcess(Game(VX_UNRESOLVED_GAME_EXE, VX_UNRESOLVED_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Unresolved names of the compiled game (2): variable no_such_variable_here, function "
                         "no_such_builtin_here\n"),
              std::string::npos)
        << r.out;
    const std::vector<std::string> expected = {"the runner has no built-in or script named no_such_builtin_here"};
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// The example game greets, counts its steps in a global and ends when its alarm rings; its balls
// read and write their motion by variable id.
TEST(KvlGame, TheExampleGameRunsToItsAlarm)
{
    test_process::Result r = RunProcess(std::string(VX_EXAMPLE_EXE) + " -unpaced 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Hello from the example game\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The alarm rang after 299 steps. Goodbye\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Unresolved names"), std::string::npos) << r.out;
}

}  // namespace
