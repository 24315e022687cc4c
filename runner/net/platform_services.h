#pragma once
// Events that reach the game step from outside it: script callbacks queued from any thread and
// run by the asynchronous pass, and the one-step pause event of a window that lost the user's
// attention; with them the platform-service module's per-step update and its shutdown.
#include "runner/core/value.h"

class CInstance;

// What the module needs of the layers above it, installed by the module table; unset, a queued
// callback runs nothing and a resume changes nothing.
struct SPlatformServiceHooks {
    // Runs script `index` with no self or other; false when there is no such script.
    bool (*performScript)(int index, int argc, RValue* args, RValue* result) = nullptr;
    // A debugger is connected or the runner waits for one: a resume from the system leaves the
    // runner's pause alone.
    bool (*debuggerHoldsPause)() = nullptr;
    void (*clearRunPaused)() = nullptr;
};
extern SPlatformServiceHooks g_PlatformServiceHooks;

// Any thread: queues script `script` with `argc` arguments (strings copied, reals as they are).
void KVLCallback(int script, int argc, const RValue* args);
// The game thread, from the asynchronous pass: runs every queued callback in queue order.
void ProcessKVLCallbacks();
void ProcessPushNotifications();  // nothing arrives on this platform

// The pause event: raised by the application shell (g_OSPauseEventRaised, platform/shell.h),
// reported to scripts for exactly the step that follows.
extern bool g_OSPauseEvent;
void RaiseOSPauseEvent();
void RaiseOSPauseEvent_Metro(bool paused);
void UpdateOSEvents();

// Once per game step, right after the input layer begins the step.
void UpdateVexoFunctions();
// Once at quit.
void QuitVexoFunctions();
// Creates the module's two locks' state and loads the achievement cache; once, at registration.
void PlatformServices_Start();
