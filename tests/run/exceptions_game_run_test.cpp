// labels: runner exceptions script_objects
// The runner process on the exceptions test game, headless with the collector on: throws caught
// in compiled code and in an interpreter frame, the fields of native and constructed errors, and
// a struct listed by Object.keys, a for-in loop and its struct text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(ExceptionsGameRun, ThrowsCaughtInBothWorldsAndStructsListed)
{
    test_process::Result r = test_process::RunProcess(std::string(VX_EXCEPTIONS_GAME_EXE) + " -game \"" +
                                                      VX_EXCEPTIONS_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "compiled catch: Unable to find a handler for exception thrown from compiled code",
        "native error: TypeError / Trying to construct something which isn't an object / callstack ''",
        "constructed: RangeError: out of range",
        "interpreted catch: pc 6 word ca7c value 'thrown in a frame' caught here yes",
        "after catch: unwinding 0, records left 0",
        "Object.keys: 3 names: alpha beta gamma",
        "for-in lists the keys in their order: yes",
        "struct text { s : \"hi\" }",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
