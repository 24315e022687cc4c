#pragma once
// What the debugger link asks of the profiler: pausing it while the game is stopped, switching it
// on and off for the debugger, and its binary form in the ping and update replies.
#include "runner/run/debugger/debug_wire.h"

void DebugProfile_Pause(bool paused);
void DebugProfile_Enable(bool on);
void DebugProfile_Write(DbgWriter& reply);
