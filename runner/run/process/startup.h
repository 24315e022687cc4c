#pragma once
// The runner's start-up in two phases and its shut-down, as the application shell drives them:
// Mac_Startup, BeginToEnd (again, for the second phase), Mac_Process per frame, Mac_End.
#include <string>

#include "runner/run/game_file/compiled_tables.h"

extern bool g_bGetResolution;  // true until the first phase has run
extern std::string g_pOrigName;
extern std::string g_pGameININame;
extern int g_StartupExitCode;  // non-zero when start-up could not go on

void Mac_Startup();
void BeginToEnd();
int Mac_Process();
void Mac_End();

bool Init();
bool DoTheWork();
void RunnerLoadGame();
bool RunnerLoadWad();
bool InitGraphics();
bool PrepareGame();
void EndOfGame();
void Quit();
void RunGame();
// Set by RunGame when another game is to run once this one has shut down; the process entry
// clears it as it starts that game.
extern bool g_bRestartGame;

// Where the game file and save files are looked for; the bundle folder is the executable's.
const char* GetFilePrePend();
const char* GetSavePrePend();
