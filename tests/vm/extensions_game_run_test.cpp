// labels: vm extensions e2e
// The writer-made game with an extension package, run by the runner process as a player starts
// it (collector on, sanitizers of the build): the package's library is found beside the game's
// data file, its initialise entry gets the runner's table, its start and end functions run, and
// compiled code and bytecode call its functions by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(ExtensionGame, CallsThePackagesFunctionsAndRunsItsStartAndEnd)
{
    const std::string command = std::string(VX_EXTENSION_GAME_EXE) + " -game \"" + VX_EXTENSION_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(command);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "ext_add is function 500001: 5.5",
        "ext_spell: t|r3|shi",
        "ext_sum: 91",
        "ext_builtin: 2011",
        // Every entry but the one that is always empty.
        "initialise: 648 bytes, 80 entries, started 1",
        // The maker's package was set aside: its function is unknown and its start never ran.
        "maker_function: -1",
        "bytecode ext_add: 82",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("extension finalised after 1 start"), std::string::npos) << r.out;
}

// With "-ext" the package's plain functions answer a real 0 and the built-in signature still
// runs; the start and end functions are such plain functions too.
TEST(ExtensionGame, TheExtOptionTurnsPlainNativeCallsOff)
{
    const std::string command =
        std::string(VX_EXTENSION_GAME_EXE) + " -game \"" + VX_EXTENSION_GAME_FILE + "\" -ext 2>&1";
    test_process::Result r = test_process::RunProcess(command);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0], "ext_add is function 500001: 0");
    EXPECT_EQ(lines[3], "ext_builtin: 2011");
    EXPECT_EQ(lines[6], "bytecode ext_add: 0");
    EXPECT_EQ(r.out.find("extension finalised"), std::string::npos) << r.out;
}

}  // namespace
