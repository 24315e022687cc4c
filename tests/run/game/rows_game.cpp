// The room rows as compiled code reads and writes them, by the ids resolved at load: the game
// starts in room 1 (first in the room order), shows the room's numbers, changes its speed,
// then sets room = 0, and in room 0 shows that room's numbers and ends.
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

extern SKVLVar* const g_Vars[];

using test_game::Trace;

namespace {

int g_steps = 0;

double Get(CInstance* self, int var)
{
    RValue r = MakeUnset();
    Variable_GetBuiltIn_Direct(reinterpret_cast<VXObjectBase*>(self), g_Vars[var]->id, ARRAY_INDEX_NO_INDEX, &r);
    const double d = REAL_RValue_Ex(&r);
    FREE_RValue(&r);
    return d;
}

void Set(CInstance* self, int var, double value)
{
    RValue v = MakeReal(value);
    Variable_SetBuiltIn_Direct(reinterpret_cast<VXObjectBase*>(self), g_Vars[var]->id, ARRAY_INDEX_NO_INDEX, &v);
}

}  // namespace

void kvl_Object_obj_reader_Other_4(CInstance* self, CInstance*)
{
    Trace(self, "room %g: speed %g, %gx%g, first %g, last %g", Get(self, var::room), Get(self, var::room_speed),
          Get(self, var::room_width), Get(self, var::room_height), Get(self, var::room_first),
          Get(self, var::room_last));
}

void kvl_Object_obj_reader_Step_0(CInstance* self, CInstance*)
{
    ++g_steps;
    if (g_steps == 1) {
        Set(self, var::room_speed, 30);
        Set(self, var::room_width, 120);
        Trace(self, "set: speed %g, width %g", Get(self, var::room_speed), Get(self, var::room_width));
    } else if (g_steps == 2) {
        Set(self, var::room, 0);
        Trace(self, "asked for room 0, still in room %g", Get(self, var::room));
    } else if (g_steps == 3) {
        test_game::GameEnd(self);
    }
}
