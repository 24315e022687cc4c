/*
 * Supplies game_end and show_debug_message with the functions that register them; game_end only
 * requests the end by setting New_Room.
 */
#include "runner/run/least_builtins.h"

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/run/room_order.h"

void F_GameEnd(RValue&, CInstance*, CInstance*, int, RValue*) { New_Room = ROOM_END_GAME; }

void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    VXTextBuffer text;
    // Without an argument the buffer stays empty and just a line break is printed.
    if (argc > 0) text.append(&args[0]);
    dbg_csol->Output("%s\n", text.c_str());
}

void InitLeastGameFunctions() { Function_Add("game_end", F_GameEnd, 0, false); }
void InitLeastMiscFunctions() { Function_Add("show_debug_message", F_ShowDebugMessage, 1, false); }
