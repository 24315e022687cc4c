#include <cstdio>

#include "runner/core/function_table.h"
#include "runner/data/ds_handles.h"
#include "runner/draw/sprite_least.h"
#include "runner/run/debug_info.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/run/command_line.h"
#include "runner/run/console_files.h"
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
    FINALIZE_Object_Main();
    FINALIZE_Object_Class();
    Sprite_ClearLeast();
    Script_Free();
    FINALIZE_Instance_Class();
    GameData_FreeFile();
    g_pLLVMVars = nullptr;
    DebugInfo_Free();
    FreeAllObjects();
    FreeAllDataStructures();
    // What is still reachable goes in one full collection once the roots are gone; the pools
    // then give back what the collection left in them.
    DoFullGC();
    ResetGC();
    VXObjectBase::FreeAll();
}

void RunGame()
{
    if (g_pExitGame.empty()) return;
    CommandLine_Free();
    char text[4096];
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
    ConsoleFiles_Close();
}
