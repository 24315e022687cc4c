// What this module uses of the code layer, the game-data loader and the main loop. Until those
// modules define these names, neighbours_standin.cpp holds weak definitions so that this module
// links and runs on its own; the real definitions replace them at link time.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;
class CCode;
class VXKVLException;

// Code layer.
extern bool Code_Error_Occured;  // cleared when code starts, set when it reports an error
extern bool g_fVXC;              // the game runs compiled code
extern bool g_fCompiledToVM;     // the game runs as compiled to the virtual machine
extern int Current_Object;       // owner object of the running event
extern int Current_Event_Type;
extern int Current_Event_Number;
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument);
int Code_CreateEntry(int index, bool flag);
CCode* Code_GetEntry(int i);

// Game data and compiled game.
extern int g_GameFormatVersion;             // format version byte of the header chunk
extern uint64_t g_FunctionClassificationMask;
extern bool g_isPelk;                       // new-generation mode
extern int g_nInstanceVariables;            // instance variable slots of the compiled game

// Main loop and rooms.
extern int New_Room;  // pending room change, -1 none
extern int64_t g_KVL_DeltaTime;
extern int g_HTTP_AsyncLoad;       // result map of the running asynchronous event, -1 none
extern int g_Generic_EventData;    // event-data map of the running gesture or message event
