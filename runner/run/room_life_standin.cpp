// Weak stand-ins for the run-time globals of the room table, until that module defines them.
#include "runner/run/room_life.h"

#define VX_STANDIN __attribute__((weak))

VX_STANDIN int Transition_Kind = 0;
VX_STANDIN int Cursor_Sprite = -1;
VX_STANDIN int Cursor_Subimage = 0;
VX_STANDIN int Score = 0;
VX_STANDIN int Lives = -1;
VX_STANDIN double Health = 100.0;
VX_STANDIN CRoom** Run_Room_List = nullptr;
VX_STANDIN int Run_Room_List_Count = 0;
