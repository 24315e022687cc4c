// One object's step is compiled, the other's is bytecode (calling a bytecode script, and in the
// shapes of instruction the pre-decoding runs as one: a variable set from two, compared with a
// constant and branched on, negated in place); both make the same update of their own variables
// every step, and the controller traces the two side by
// side at the end of each step for 300 steps.
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "tests/vm/game/twin_update.h"

using test_game::Get;
using test_game::Set;
using test_game::Trace;

namespace {

int g_frame = 0;

void Start(CInstance* self)
{
    Set(self, var::px, 10);
    Set(self, var::vx, 3.7);
    Set(self, var::hits, 0);
    Set(self, var::count_, 0);
    Set(self, var::py, 10);
    Set(self, var::vy, -2.3);
}

void Show(CInstance* self, const char* who, CInstance* inst)
{
    Trace(self, "%s frame %d: px %.17g vx %.17g hits %g count %g py %.17g vy %.17g", who, g_frame, Get(inst, var::px),
          Get(inst, var::vx), Get(inst, var::hits), Get(inst, var::count_), Get(inst, var::py), Get(inst, var::vy));
}

}  // namespace

void kvl_Object_obj_native_Create_0(CInstance* self, CInstance*) { Start(self); }
void kvl_Object_obj_bytecode_Create_0(CInstance* self, CInstance*) { Start(self); }

void kvl_Object_obj_native_Step_0(CInstance* self, CInstance*) { TwinUpdate(self); }

void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    ++g_frame;
    Show(self, "compiled", CInstance::Find(100001));
    Show(self, "bytecode", CInstance::Find(100002));
    if (g_frame == 300) test_game::GameEnd(self);
}
