// labels: runner string_builtins
// The runner process on the text test game, with the collector on: inherited user events climb a
// three-level chain, the string and date built-ins answer from compiled code in the zone and
// locale the process is started with, and a long debug message goes out in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

std::string RunInZone(const char* tz)
{
    std::string cmd =
        std::string("TZ=") + tz + " LC_ALL=C.UTF-8 " + VX_TEXT_GAME_EXE + " -game \"" + VX_TEXT_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    EXPECT_EQ(r.code, 0) << r.out;
    return r.out;
}

TEST(TextGameRun, EventsStringsAndDatesUnderUtc)
{
    std::string out = RunInZone("UTC");
    const std::vector<std::string> expected = {
        "user 0 of obj_c",
        "user 0 of obj_b",
        "user 0 of obj_a",
        // The last character is cut short by the terminator: it counts once and copies as is.
        "length 6, pos 4, copy c3a920f09f, upper CAF\xC3\x89",
        "replace a+=b+=c",
        "date 01/31/21, month later 3/3, local hour 3",
        "utc hour 3",
        "gc enabled 1, stats a struct 1",
        "alarm 2 is 7, alarm 12 is -1",
    };
    EXPECT_EQ(test_process::TraceLines(out), expected) << out;
    std::string pieces = std::string(1023, 'x') + std::string(1023, 'x') + std::string(454, 'x') + "\n";
    EXPECT_NE(out.find(pieces), std::string::npos) << out.substr(0, 600);
}

TEST(TextGameRun, DatesInAZoneEastOfUtc)
{
    std::string out = RunInZone("XST-5");
    std::vector<std::string> lines = test_process::TraceLines(out);
    ASSERT_GE(lines.size(), 7u) << out;
    // Made at 03:00 local, five hours ahead: 22:00 the evening before in UTC.
    EXPECT_EQ(lines[5], "date 01/31/21, month later 3/3, local hour 3") << out;
    EXPECT_EQ(lines[6], "utc hour 22") << out;
}

}  // namespace
