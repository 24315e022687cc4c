// Asking for room changes, a restart or the game's end, for the built-ins, the compiled game's
// direct entries and the debugger.
#pragma once

struct RValue;

extern bool g_InEndGame;  // while the game-end scripts run
extern bool g_DebuggerRestartingGame;

void Command_PreviousRoom();
void Command_NextRoom();
void Command_CurrentRoom();
// Runs the game-end scripts (once per process) and asks the main loop to end the game.
void Command_EndGame();
void Command_RestartGame();
// At most 3 seconds; nothing for 0 or less.
void Command_Sleep(int milliseconds);

void VXKVL_room_goto_previous();
void VXKVL_room_goto_next();
void VXKVL_room_restart();
void VXKVL_game_restart();
void VXKVL_game_end(int argc, RValue* args);
