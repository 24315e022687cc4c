// What this module uses of the modules above it (game data, main loop, asynchronous results).
// Until those modules define these names, neighbours_standin.cpp holds weak definitions so that
// this module links and runs on its own; the real definitions replace them at link time.
#pragma once

#include <cstdint>

#include "runner/core/code_call_entry.h"
#include "runner/core/error.h"
#include "runner/core/statics.h"

// Game data.
extern int g_GameFormatVersion;             // format version byte of the header chunk
extern uint64_t g_FunctionClassificationMask;
extern bool g_isPelk;                       // new-generation mode

// Main loop and rooms.
extern int New_Room;  // pending room change, -1 none
extern int64_t g_KVL_DeltaTime;
extern int g_HTTP_AsyncLoad;       // result map of the running asynchronous event, -1 none
extern int g_Generic_EventData;    // event-data map of the running gesture or message event
