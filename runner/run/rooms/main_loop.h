#pragma once
// The per-frame routine and the game step: frame pacing at the room speed, the fixed order of the
// per-event passes, and the deferred change lists applied between them.
#include <cstdint>

#include "runner/instance/run_state.h"
// Run_Running and Run_Paused are among the run-time globals of the room table.
#include "runner/run/rooms/room_table.h"

class CInstance;

// Timing, in microseconds of the runner's clock.
extern int64_t g_curtime;
extern int64_t g_lasttime;
extern int64_t g_lastfpstime;
extern int g_RoomSpeed;
extern int Fps;
// The frame rate the last frame's own work would allow: a second over the time from the end of
// its wait to the end of its step.
extern float g_curRoomFPS;
extern int g_newfps;
extern int64_t g_KVL_LastTime;

// Sync settings.
extern bool g_bRoomSpeedSync;
extern bool g_ForceSleepTiming;
extern bool g_UseSleepTiming;
extern int g_SyncInterval;
extern float g_DisplayRefresh;
// Set by the graphics back end while finishing a frame presents it with the swap interval;
// until then (headless) the swap-interval rule cannot pace frames and the frame sleeps instead.
extern bool g_bFramesPresented;

// The clock and the sleep the frame routine uses; tests put a fake clock here.
extern int64_t (*g_pfnMainLoopClock)();
extern void (*g_pfnMainLoopWait)(int64_t us);

// The speed of the running room (0 or below repaired to 1 in the room), 60 without a room;
// tests put a speed of their own here.
extern int (*g_pfnRoomSpeed)();

int MainLoop_Process();
void DoAStep();

void UpdateActiveLists();
void ChangeInstanceTypes();
void ChangeInstanceDepths();
void ProcessActivateDeactiveLists();

bool HandleInstanceMovement(bool anyPath);

void Run_Start();
void Run_Pause();
void Run_Step();
void SingleStep();
void MainLoop_Init();
void Run_ResizeEvent(int width, int height);

// Frees swept objects of the collector within budget_us; answers the time left.
int64_t CleanUpStructs(int64_t budget_us);

// The frame budget before waiting: the speed and the time since the last frame, clamped.
int64_t MainLoop_Budget(int speed, int64_t now, int64_t last);
// The swap-interval rule: when the display refresh is close to a whole multiple (at most 4) of
// the speed, answers that multiple (0 for a speed far above the refresh), else -1.
int MainLoop_SwapMultiple(float refresh, int speed);

// What the main loop offers the room life cycle; run by the module table.
void MainLoop_InstallHooks();
void INITIALIZE_Main();
void FINALIZE_Run_Main();
