#include <cstdio>

#include "runner/core/profiler.h"
#include "runner/data/ini_file.h"
#include "runner/platform/paths.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/process/console_files.h"
#include "runner/run/process/game_abort.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/process/modules.h"
#include "runner/run/rooms/room_life.h"
#include "runner/run/process/startup.h"

void EndOfGame() {}

// Every module's finaliser, in the reverse of start-up; the collector's comes last.
void Quit() { Modules_Finish(); }

bool g_bRestartGame = false;

// The game -exit named runs next, in this process, with a command line of its name alone.
void RunGame()
{
    if (g_pExitGame.empty()) return;
    g_GameAborted = false;
    CommandLine_Free();
    char text[4096];
    std::snprintf(text, sizeof text, "-game \"%s\"", g_pExitGame.c_str());
    g_pCommandLine = new std::string(text);
    g_pExitGame.clear();
    // The next start is a first phase again.
    g_bGetResolution = true;
    g_bRestartGame = true;
}

void Mac_End()
{
    // A game an uncaught error ended runs no more of its code, its end events neither. The end
    // events are the game's code too: an error nobody catches in one ends the game as anywhere
    // else, and what they left undone is let go as for any ended game.
    if (g_GameAborted) Run_AbandonGame();
    else if (!Run_Running && Game_RunGuarded(Run_EndGame)) Run_AbandonGame();
    EndOfGame();
    // While the code objects that name the report's lines still exist.
    g_Profiler.ProfileDump();
    Quit();
    RunGame();
    // The next game may lie elsewhere: its prefixes are worked out again.
    g_InitFilePathBuffer = false;
    g_pGameININame.clear();
    delete g_pGameINI;
    g_pGameINI = nullptr;
    ConsoleFiles_Close();
}
