// labels: runner strings_regexp
// The runner process on the strings test game, a script-object project, with the collector on:
// String, RegExp and Date answer compiled code, a game script serves as a replacement function,
// a runaway pattern ends with its error, and a RegExp kept in a global survives a collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(StringsGameRun, StringsRegExpsAndDatesFromCompiledCode)
{
    test_process::Result r = test_process::RunProcess(std::string(VX_STRINGS_GAME_EXE) +
                                                      " -game \"" + VX_STRINGS_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "length 4, charAt(1) EDA0BD, charCodeAt(2) 56832, slice(1,3) F09F9880, indexOf(b) 3",
        "trim [Grüße, Welt], upper GRÜẞE, WELT",
        "replace x<1>y<22>z<333>, by script X@01Y@222Z@5333, source /(\\d+)/g",
        "split x|1|y|22|z|333|, match 1|22|333, search 0, exec 12|12 at 2",
        "runaway pattern threw regular expression too complex: match limit exceeded",
        "bad flags threw malformed flags in RegExp",
        "dates 2020-02-29T23:59:58.007Z, 2011-10-10T09:48:00.000Z, 1999-12-31T23:59:00.000Z, UTC 946684800000",
        "getFullYear threw unimplemented function",
        "kept after 3 steps: badcfe",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
