// labels: vm e2e script_objects
// The writer-made game whose bytecode breaks the stack's rules, run by the runner process
// (headless, collector on, sanitizers of the build): discarding a value never set and storing
// one are ReferenceErrors its try blocks catch, with their messages word for word; reading a
// variable of a number that names no instance is a fatal error that ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(StackErrorsGame, UnsetValuesAreCaughtAndAStrayInstanceEndsTheRun)
{
    const test_process::Result r = test_process::RunProcess(std::string(VX_STACK_ERRORS_GAME_EXE) + " -game \"" +
                                                            VX_STACK_ERRORS_GAME_FILE + "\" -headless 2>&1");
    EXPECT_EQ(r.code, 1) << r.out;
    const std::vector<std::string> expected = {
        "discarded: ReferenceError: DoPopNull : Could not find variable",
        "stored: ReferenceError: Attempting to set variable target to an invalid value",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("Unable to find instance for object index 7"), std::string::npos) << r.out;
    EXPECT_EQ(test_process::SanitizerReport(r.out), "") << r.out;
}
