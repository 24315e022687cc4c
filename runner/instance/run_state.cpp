/*
 * Gives the shared run state its starting values, with no room change or asynchronous result map
 * pending.
 */
#include "runner/instance/run_state.h"

int g_GameFormatVersion = 0;
uint64_t g_FunctionClassificationMask = ~uint64_t(0);
bool g_isPelk = false;
bool g_DebugBuild = false;
bool g_SteamWorkshop = false;

constinit CPendingRoom New_Room{ROOM_NONE};
int64_t g_KVL_DeltaTime = 0;
int g_HTTP_AsyncLoad = -1;
int g_Generic_EventData = -1;
