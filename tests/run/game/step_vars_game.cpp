// Instances that read and write their built-in position and their own variables every step
// through the variable interface compiled code calls, while the controller removes one
// instance's variable by name and gives another a new variable (which takes the freed cell):
// the instance that lost its variable must find it gone, not read the other's.
#include "runner/builtins/variable_access.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

extern SKVLVar* const g_Vars[];

using test_game::Do;
using test_game::Trace;

namespace {

int g_frame = 0;

bool Get(CInstance* self, int v, double* out)
{
    RValue r = MakeUnset();
    bool ok = Variable_GetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    ok = ok && KIND_RValue(&r) == VALUE_REAL;
    *out = ok ? r.val : 0;
    FREE_RValue(&r);
    return ok;
}

double Get(CInstance* self, int v)
{
    double d = 0;
    return Get(self, v, &d) ? d : -12345;
}

void Set(CInstance* self, int v, double d)
{
    RValue r = MakeReal(d);
    Variable_SetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r);
}

}  // namespace

void kvl_Object_obj_ctl_Step_1(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame == 3) {
        Do(self, fn::variable_struct_remove, {100002, "vx"});
        Do(self, fn::variable_instance_set, {100003, "fresh", 7});
    }
    if (g_frame < 6) return;
    for (int id = 100001; id <= 100004; ++id) {
        CInstance* m = CInstance::Find(id);
        Trace(self, "mover %d: x %g y %g vx %g fresh %g", id - 100000, Get(m, var::x), Get(m, var::y), Get(m, var::vx),
              Get(m, var::fresh));
    }
    test_game::GameEnd(self);
}

void kvl_Object_obj_mover_Create_0(CInstance* self, CInstance*)
{
    const int n = self->i_id - 100000;
    Set(self, var::vx, n);
    Set(self, var::vy, 0.5);
    if (n == 4) Set(self, var::hspeed, 2);  // the motion pass moves this one as well
}

void kvl_Object_obj_mover_Step_0(CInstance* self, CInstance*)
{
    double vx = 0;
    if (!Get(self, var::vx, &vx)) {
        Trace(self, "mover %d lost vx in frame %d", self->i_id - 100000, g_frame);
        Set(self, var::vx, -1);
        vx = Get(self, var::vx);
    }
    Set(self, var::x, Get(self, var::x) + vx);
    Set(self, var::y, Get(self, var::y) + Get(self, var::vy));
}
