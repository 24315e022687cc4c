// labels: runner shell
// The runner process through its application shell: with no display the shell opens its window
// on the off-screen driver with a real GL context and runs the game to its end; with no game it
// says so and exits 1.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

namespace {

using test_process::RunProcess;
using test_process::TraceLines;

const std::string kGame = std::string(" -game \"") + VX_MAINLOOP_GAME_FILE + "\"";

}  // namespace

// Both ways to a window without a display: SDL's off-screen driver chosen by the shell when no
// display is named, and -headless. The window gets its GL context, the game runs the same steps
// as ever and ends through game_end with code 0.
TEST(ShellRun, OpensItsWindowAndRunsTheGameToItsEnd)
{
    const char* runs[] = {"env -u DISPLAY -u WAYLAND_DISPLAY ", "env SDL_VIDEODRIVER=offscreen ",
                          "env -u DISPLAY -u WAYLAND_DISPLAY -- "};
    const char* tails[] = {"", "", " -headless"};
    std::vector<std::string> firstTrace;
    for (int i = 0; i < 3; ++i) {
        test_process::Result r = RunProcess(std::string(runs[i]) + VX_MAINLOOP_GAME_EXE + kGame + tails[i] + " 2>&1");
        ASSERT_EQ(r.code, 0) << r.out.substr(0, 3000);
        EXPECT_NE(r.out.find("Create Window "), std::string::npos) << r.out.substr(0, 3000);
        // The view reports its render size only once it holds a context.
        EXPECT_NE(r.out.find("rendersize=("), std::string::npos) << r.out.substr(0, 3000);
        EXPECT_EQ(r.out.find("No GL context"), std::string::npos);
        std::vector<std::string> trace = TraceLines(r.out);
        EXPECT_FALSE(trace.empty());
        if (i == 0) firstTrace = trace;
        else EXPECT_EQ(trace, firstTrace);
    }
}

// A runner with no game beside it and none named once ended silently with code 1.
TEST(ShellRun, WithoutAGameSaysSoAndExitsOne)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("vx_nogame_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path exe = dir / "runner";
    fs::copy_file(VX_MAINLOOP_GAME_EXE, exe, fs::copy_options::overwrite_existing);
    test_process::Result r = RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + exe.string() + " 2>&1");
    fs::remove_all(dir);
    EXPECT_EQ(r.code, 1) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("No game file to run: name one with -game <file>"), std::string::npos)
        << r.out.substr(0, 2000);
}
