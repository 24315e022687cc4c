// labels: runner
// The runner process on a writer-made game, headless: the trace its objects print shows the
// fixed order of the step, and game_end ends the process with code 0.
#include <dlfcn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using ProcessRun = test_process::Result;
using test_process::RunProcess;
using test_process::TraceLines;

}  // namespace

TEST(HeadlessRun, StepsInFixedOrderAndEndsThroughGameEnd)
{
    ProcessRun r = RunProcess(std::string(VX_MAINLOOP_GAME_EXE) + " -game \"" + VX_MAINLOOP_GAME_FILE + "\" -headless");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "A create",
        "B create",
        // Frame 1: begin step, step, end step; the alarm set to 2 counts down to 1.
        "A begin step",
        "A step",
        "B step",
        "B end step",
        // Frame 2: the alarm pass comes between the begin step and the step.
        "A begin step",
        "A alarm 0",
        "A step",
        "B step",
        "B end step",
        // Frame 3: game_end in A's step holds back the rest of the step.
        "A begin step",
        "A step",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("Entering main loop."), std::string::npos);
}

// A game path that holds no game data, whatever it names, ends the process with code 1 and the
// path in the message (a directory once crashed the read while it sized the "file").
TEST(HeadlessRun, UnusableGameFileExitsWithCodeOne)
{
    const std::string empty = ::testing::TempDir() + "vx_empty_game.ios";
    std::fclose(std::fopen(empty.c_str(), "wb"));
    const std::string paths[] = {"/nonexistent/none.ios", "/tmp", empty};
    for (const std::string& path : paths) {
        ProcessRun r = RunProcess(std::string(VX_MAINLOOP_GAME_EXE) + " -game \"" + path + "\" -headless 2>&1");
        EXPECT_EQ(r.code, 1) << path << "\n" << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find("Unable to find game!!: " + path), std::string::npos) << r.out.substr(0, 2000);
    }
    std::remove(empty.c_str());
}

TEST(HeadlessRun, LongAndManyTokenCommandLineIsSafe)
{
    std::string cmd = std::string(VX_MAINLOOP_GAME_EXE) + " -game \"" + VX_MAINLOOP_GAME_FILE + "\" -headless";
    cmd += " -dir " + std::string(9000, 'd');
    for (int i = 0; i < 300; ++i) cmd += " -trace";
    ProcessRun r = RunProcess(cmd);
    EXPECT_EQ(r.code, 0) << r.out.substr(0, 2000);
}

// SDL is opened by the runner, not by the loader: where the library the runner finds is not one
// (an empty file) or is another library under SDL's name, the start says so and ends with code 1,
// before anything of the game is set up, instead of the process failing in a call through it.
TEST(HeadlessRun, UnusableSdlLibraryEndsTheStartWithItsReason)
{
    const std::string dir = ::testing::TempDir() + "vx_no_sdl";
    const std::string lib = dir + "/libSDL2-2.0.so.0";
    struct Case {
        const char* what;
        bool empty;  // an empty file; else a link to the compression library, which has no SDL entry
        const char* reason;
    };
    const Case cases[] = {
        {"an empty file", true, "libSDL2-2.0.so.0: file too short"},
        {"another library", false, "libSDL2-2.0.so.0 has no SDL_"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.empty) std::fclose(std::fopen(lib.c_str(), "wb"));
        else {
            Dl_info zlib{};
            ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &zlib), 0);
            std::filesystem::create_symlink(zlib.dli_fname, lib);
        }
        ProcessRun r = RunProcess("LD_LIBRARY_PATH='" + dir + "' " + VX_MAINLOOP_GAME_EXE + " -game \"" +
                                  VX_MAINLOOP_GAME_FILE + "\" -headless 2>&1");
        EXPECT_EQ(r.code, 1) << c.what << "\n" << r.out.substr(0, 2000);
        const size_t at = r.out.find("Error: SDL2 could not be loaded: ");
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.reason, at), std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
        EXPECT_EQ(r.out.find("Entering main loop."), std::string::npos) << c.what;
    }
    std::filesystem::remove_all(dir);
}
