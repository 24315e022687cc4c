// labels: runner e2e
// The console game run by the runner process as a player starts it (real start-up, collector on,
// sanitizers of the build): a console line of 20,000 bytes handed to the console in one message
// reaches standard output whole.
#include <string>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(ConsoleRun, ALineOfTwentyThousandBytesArrivesWhole)
{
    const std::string cmd = std::string(VX_CONSOLE_GAME_EXE) + " -game \"" + VX_CONSOLE_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 4000);
    std::string line = "<";
    while (line.size() < 19999) line += char('0' + line.size() % 10);
    line += ">";
    ASSERT_EQ(line.size(), 20000u);
    EXPECT_NE(r.out.find("\n" + line + "\n"), std::string::npos) << r.out.substr(0, 4000);
}

}  // namespace
