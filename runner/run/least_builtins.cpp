#include "runner/run/least_builtins.h"

#include "runner/core/function_table.h"
#include "runner/run/room_order.h"

void F_GameEnd(RValue&, CInstance*, CInstance*, int, RValue*) { New_Room = ROOM_END_GAME; }

