#pragma once
// The room table: one template per room of the game data, with its name; the live rooms; the room
// order; and the run-time globals a saved game carries.
#include <cstdint>

#include "runner/builtins/global_state.h"
#include "runner/core/error.h"
#include "runner/run/game_file/room_order.h"

class CRoom;

int CountRooms();
int Room_Number();
bool Room_Exists(int index);
CRoom* Room_Data(int index);
const char* Room_Name(int index);  // "<undefined>" for no room
int Room_Find(const char* name);
int Room_Find(const CRoom* room);
int Room_Add();
int Room_Duplicate(int index);
bool Room_Assign(int dest, int source);
int Room_First();
int Room_Last();
int Room_Next(int room);
int Room_Previous(int room);
// The one writer of Run_Room, which also points g_pRunInstances at the room.
void Run_Room_Set(CRoom* room);
bool Room_Prepare();
void Room_Free();
void FINALIZE_Room_Main();

// The live copy of each room that was entered, indexed like the table; null when none.
CRoom* Run_Room_Live(int index);
void Run_Room_SetLive(int index, CRoom* room);
// One past the highest index the live list has room for.
int Run_Room_LiveCount();

extern int Cursor_Subimage;
extern bool Draw_Automatic;
extern int Game_Id;
extern bool Secure_Mode;
extern bool Run_Running, Run_Paused, Run_Exit;

void INITIALIZE_Run_Global();
void FINALIZE_Run_Global();
