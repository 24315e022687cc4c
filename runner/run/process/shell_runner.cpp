#include "runner/run/process/shell_runner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <sys/stat.h>

#include "runner/core/heap_ahead.h"
#include "runner/core/startup_times.h"
#include "runner/platform/paths.h"
#include "runner/platform/shell_host.h"
#include "runner/platform/shell_panel_process.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/process/game_abort.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/process/startup.h"

// A game ended by an uncaught error during a start-up phase is shut down there: the shell ends
// only a game it saw running. One ended during a frame stops running, and the shell ends it.
void ShellRunner::Startup()
{
    if (Game_RunGuarded(Mac_Startup)) End();
}
void ShellRunner::BeginToEnd()
{
    if (m_ended) return;
    if (Game_RunGuarded(::BeginToEnd)) End();
}
void ShellRunner::Process()
{
    Game_RunGuarded([] { Mac_Process(); });
}
void ShellRunner::End()
{
    if (m_ended) return;
    m_ended = true;
    Mac_End();
}
bool ShellRunner::Running() { return Run_Running; }
void ShellRunner::SetRunning(bool on) { Run_Running = on; }
bool ShellRunner::Paused() { return Run_Paused; }
void ShellRunner::SetPaused(bool on) { Run_Paused = on; }
int ShellRunner::ExitCode() { return g_StartupExitCode; }
int ShellRunner::GameWidth() { return g_InitialWidth; }
int ShellRunner::GameHeight() { return g_InitialHeight; }
uint32_t ShellRunner::ScreenFlags() { return g_InitialScreenFlags; }
std::string ShellRunner::GameName() { return g_pDisplayName ? g_pDisplayName : ""; }
// Until the drawing core presents frames, the frame routine paces itself by sleeping, and a
// wait for the display on top of it would halve the game's speed.
bool ShellRunner::SleepTiming() { return g_UseSleepTiming || !g_bFramesPresented; }
int ShellRunner::SyncInterval() { return g_SyncInterval; }
int64_t ShellRunner::CleanUp(int64_t budget_us) { return CleanUpStructs(budget_us); }
void ShellRunner::DisplayRefresh(float hz) { g_DisplayRefresh = hz; }
void ShellRunner::WindowResized(int width, int height) { Run_ResizeEvent(width, height); }

namespace {

// A packaged game lies beside the executable as "game.ios".
std::string BundledGame()
{
    std::string path = Paths_ExeFolder() + "game.ios";
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? path : std::string();
}

// The window is made before the command line is parsed, so these two are looked for at once.
bool HasArgument(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == name) return true;
    return false;
}

// The GL driver takes and gives back large blocks for every batch it is handed. Left to its
// defaults the allocator hands those back to the system each time and the next frame faults the
// pages in afresh, a large share of the main thread's frame; freed memory is kept for reuse
// instead, and blocks of that size come from the heap rather than from maps of their own.
// The heap is left in small pages: a huge page is zeroed whole at its first touch, and the start's
// scattered first touches (the shaders' compilation, the textures, the game's own tables) cost
// far more so, on a virtual machine above all, than the small pages they would have touched; only
// what the start is expected to take is backed in huge pages, while the GL driver loads
// (runner/core/heap_ahead.h).
void KeepFreedMemory()
{
    constexpr int kTrimThreshold = 256 << 20;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, int(kHeapMapThreshold));
}

}  // namespace

int ShellRunner_Main(int argc, char** argv)
{
    StartupTimes_Begin();
    PanelProcess_Main(argc, argv);
    if (CommandLine_WantsHelp(argc, argv)) {
        CommandLine_PrintHelp(stdout);
        return 0;
    }
    if (CommandLine_RefusesValues(argc, argv, stderr)) return 2;
    KeepFreedMemory();
    g_argc = argc;
    g_argv = argv;
    bool named = HasArgument(argc, argv, "-game");
    if (!named) {
        g_pGameName = BundledGame();
        g_bPackaged = !g_pGameName.empty();
    }
    // The prefixes are worked out once the command line has named the game.
    g_InitFilePathBuffer = false;
    std::printf("Data path = <%s>\n", pathForDataFile().c_str());
    std::unique_ptr<IShellHost> host = ShellHost_CreateSdl();
    if (!host->Start(HasArgument(argc, argv, "-headless"))) return 1;
    // A game -exit named runs after the one before it has shut down, in the same host. The
    // process answers the first failure among them.
    int code = 0;
    do {
        g_bRestartGame = false;
        g_StartupExitCode = 0;
        ShellRunner runner(named || !g_pGameName.empty());
        RunnerShell shell(*host, runner, HasArgument(argc, argv, "-runTest"));
        const int ended = shell.Run();
        if (!code) code = ended;
    } while (g_bRestartGame);
    host->Stop();
    return code;
}
