// Random game data through the runner's own start-up: the file is read from disk as the process
// reads it, loaded, prepared, started, and run for a few headless frames, then the runner ends
// as it does at exit. The compiled side is the main-loop test game's. Nothing may crash, hang
// or leave state that the next run trips over.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/run/game_file/command_line.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/process/startup.h"

namespace {

int64_t s_now = 0;
int64_t FakeClock() { return s_now += 16667; }
void NoWait(int64_t) {}

// The input's file, one per process, removed when the process ends (its name is never freed, so
// that the removal at exit still has it).
const std::string& GamePath()
{
    static const std::string* path = [] {
        auto* made = new std::string("/tmp/fuzz_gamerun." + std::to_string(getpid()) + ".ios");
        std::atexit([] { std::remove(GamePath().c_str()); });
        return made;
    }();
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string console;
    Run_CaptureConsole(&console);
    console.clear();
    g_pfnMainLoopClock = FakeClock;
    g_pfnMainLoopWait = NoWait;

    FILE* f = std::fopen(GamePath().c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    static std::string path = GamePath();
    static char arg0[] = "runner", arg1[] = "-game", arg3[] = "-headless";
    static char* argv[] = {arg0, arg1, path.data(), arg3, nullptr};
    g_argc = 4;
    g_argv = argv;
    CommandLine_Free();
    g_bGetResolution = true;
    g_StartupExitCode = 0;

    Mac_Startup();
    if (!g_StartupExitCode) BeginToEnd();
    for (int frame = 0; frame < 6 && Run_Running && !g_StartupExitCode; ++frame) Mac_Process();
    Run_Running = false;
    Mac_End();
    return 0;
}
