/*
 * Takes the game down and prepares the next one. Mac_End calls Run_EndGame if Run_Running is
 * already false, then Quit frees rooms, objects, code, instances and the game file in an order
 * that follows their references, and RunGame leaves a command line if another game was named.
 */
#include <cstdio>

#include "runner/core/code_call_entry.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/run/command_line.h"
#include "runner/run/load_game.h"
#include "runner/run/main_loop.h"
#include "runner/instance/passes.h"
#include "runner/run/room_fill_least.h"
#include "runner/run/room_life.h"
#include "runner/run/scripts.h"
#include "runner/run/startup.h"

void EndOfGame() {}

void Quit()
{
    FINALIZE_Room_Main();
    FINALIZE_Run_Global();
    FINALIZE_Code_Function();
    FINALIZE_Run_Main();
    FINALIZE_Object_Lists();
    // Objects unlink every instance still linked to them before they go; their events hold code
    // entries, which go after them.
    FINALIZE_Object_Main();
    FINALIZE_Object_Class();
    Code_FreeEntries();
    Script_Free();
    FINALIZE_Instance_Class();
    GameData_FreeFile();
    g_pLLVMVars = nullptr;
    // Collects last, after the tables above have let go of what they held.
    DoFullGC();
}

void RunGame()
{
    if (g_pExitGame.empty()) return;
    CommandLine_Free();
    char text[4096];
    // The name is copied before it is cleared: "next" becomes -game "next".
    std::snprintf(text, sizeof text, "-game \"%s\"", g_pExitGame.c_str());
    g_pCommandLine = new std::string(text);
    g_pExitGame.clear();
}

void Mac_End()
{
    if (!Run_Running) Run_EndGame();
    EndOfGame();
    Quit();
    RunGame();
    g_pGameININame.clear();
}
