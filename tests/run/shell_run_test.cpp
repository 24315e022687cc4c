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
#include "tests/support/tree_path.h"

namespace {

using test_process::RunProcess;
using test_process::TraceLines;

const std::string kGame = std::string(" -game \"") + VX_MAINLOOP_GAME_FILE + "\"";

// The desktop's message bus library keeps a buffer from the failed display connection that SDL
// never hands back; only that library's leak is let through.
std::string DbusSuppressions()
{
    std::string path = ::testing::TempDir() + "vx_dbus_leak.supp";
    FILE* f = std::fopen(path.c_str(), "w");
    if (f) {
        std::fputs("leak:libdbus-1.so\n", f);
        std::fclose(f);
    }
    return path;
}

}  // namespace

// Every way to a window without a display: SDL's off-screen driver chosen by the shell when no
// display is named, asked for by name, taken when a named display cannot be reached, and
// -headless. The window gets its GL context, the game runs the same steps as ever and ends
// through game_end with code 0.
TEST(ShellRun, OpensItsWindowAndRunsTheGameToItsEnd)
{
    struct Row {
        std::string env;
        const char* tail;
    } rows[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY ", ""},
        {"env SDL_VIDEODRIVER=offscreen ", ""},
        {"env -u WAYLAND_DISPLAY DISPLAY=:4242 LSAN_OPTIONS=suppressions=" + DbusSuppressions() + " ", ""},
        {"env -u DISPLAY -u WAYLAND_DISPLAY ", " -headless"},
    };
    std::vector<std::string> firstTrace;
    for (const Row& row : rows) {
        test_process::Result r = RunProcess(row.env + VX_MAINLOOP_GAME_EXE + kGame + row.tail + " 2>&1");
        ASSERT_EQ(r.code, 0) << row.env << row.tail << "\n" << r.out.substr(0, 3000);
        EXPECT_NE(r.out.find("Create Window "), std::string::npos) << r.out.substr(0, 3000);
        // The view reports its render size only once it holds a context.
        EXPECT_NE(r.out.find("rendersize=("), std::string::npos) << r.out.substr(0, 3000);
        EXPECT_EQ(r.out.find("No GL context"), std::string::npos);
        std::vector<std::string> trace = TraceLines(r.out);
        EXPECT_FALSE(trace.empty());
        if (firstTrace.empty()) firstTrace = trace;
        else EXPECT_EQ(trace, firstTrace) << row.env << row.tail;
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
