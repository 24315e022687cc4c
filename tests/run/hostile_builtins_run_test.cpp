// labels: runner hostile
// The runner process on the hostile built-ins game, with the collector on and under the
// sanitizers: every fault a script's arguments once caused ends as an error the script can catch,
// quickly, and every registered built-in survives being called with no arguments and with one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"

namespace {

test_process::Result RunHostileGame()
{
    // A scratch folder as the working directory: built-ins called with a 0 for a name may make files.
    static const std::string dir = ::testing::TempDir() + "vx_hostile_builtins";
    std::string cmd = "mkdir -p \"" + dir + "\" && cd \"" + dir + "\" && HOME=\"" + dir + "\" " +
                      VX_HOSTILE_BUILTINS_GAME_EXE + " -game \"" VX_HOSTILE_BUILTINS_GAME_FILE "\" -headless 2>&1";
    return test_process::RunProcess(cmd);
}

bool HasSanitizerReport(const std::string& out)
{
    return out.find("AddressSanitizer") != std::string::npos || out.find("runtime error:") != std::string::npos ||
           out.find("LeakSanitizer") != std::string::npos;
}

}  // namespace

TEST(HostileBuiltins, ReproducersEndAsErrorsAndEveryBuiltinSurvivesShortCalls)
{
    test_process::Result r = RunHostileGame();
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 20000);
    EXPECT_FALSE(HasSanitizerReport(r.out)) << r.out.substr(0, 20000);
    std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out.substr(0, 20000);
    const std::vector<std::string> expected = {
        "array_sort by date_create_datetime: incorrect number of arguments to date_create_datetime: it takes 6, 2 "
        "given",
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_LT(i, lines.size());
        EXPECT_EQ(lines[i], expected[i]);
    }
    ASSERT_EQ(lines.size(), expected.size() + 1) << r.out.substr(0, 20000);
    EXPECT_NE(lines.back().find("short calls refused all"), std::string::npos) << lines.back();
}
