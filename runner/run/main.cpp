#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "runner/run/command_line.h"
#include "runner/run/main_loop.h"
#include "runner/run/startup.h"

namespace {

// A packaged game lies beside the executable as "game.ios".
std::string BundledGame()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.find_last_of('/') + 1) + "game.ios";
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? path : std::string();
}

bool NamesGame(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "-game") return true;
    return false;
}

}  // namespace

// The process stands in for the application shell: both start-up phases, then frames while the
// main loop runs, then the end. Without a window the runner is headless.
int main(int argc, char** argv)
{
    if (CommandLine_WantsHelp(argc, argv)) {
        CommandLine_PrintHelp(stdout);
        return 0;
    }
    g_argc = argc;
    g_argv = argv;
    if (!NamesGame(argc, argv)) {
        g_pGameName = BundledGame();
        g_bPackaged = !g_pGameName.empty();
    }
    Mac_Startup();
    if (g_StartupExitCode) return g_StartupExitCode;
    BeginToEnd();
    if (g_StartupExitCode) return g_StartupExitCode;
    while (Run_Running) Mac_Process();
    Mac_End();
    return 0;
}
