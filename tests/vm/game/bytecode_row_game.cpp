// Four instances step in compiled code and four twins of theirs in bytecode (the bytecode game's
// update, its script call a frame of its own in each body), so that the bytecode event runs as a
// row of several instances in one entry of the interpreter. Each twin starts from the same values
// as its compiled one; the controller traces every pair at the end of each step for 120 steps, and
// between steps takes a pair out (frame 40) and makes a new one (frame 60), which the rows after
// must follow. Three more instances' bytecode step pushes more than the stack first holds, so that
// every run of their row grows its stack.
#include <vector>

#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "tests/vm/game/twin_update.h"

using test_game::Do;
using test_game::Get;
using test_game::Set;
using test_game::Trace;

namespace {

int g_frame = 0;
// The instances of each object in the order they were made: pair k is native[k] and bytecode[k].
std::vector<int> g_native, g_bytecode;

void Start(CInstance* self, std::vector<int>& made)
{
    const double k = double(made.size());
    made.push_back(self->i_id);
    Set(self, var::px, 10 + 17 * k);
    Set(self, var::vx, 3.7 - 1.3 * k);
    Set(self, var::hits, 0);
    Set(self, var::count_, 0);
    Set(self, var::py, 90 - 11 * k);
    Set(self, var::vy, -2.3 + 0.9 * k);
}

void Show(CInstance* self, const char* who, size_t pair, int id)
{
    CInstance* inst = CInstance::Find(id);
    if (!inst) return;
    Trace(self, "%s frame %d pair %zu: px %.17g vx %.17g hits %g count %g py %.17g vy %.17g", who, g_frame, pair,
          Get(inst, var::px), Get(inst, var::vx), Get(inst, var::hits), Get(inst, var::count_), Get(inst, var::py),
          Get(inst, var::vy));
}

}  // namespace

void kvl_Object_obj_native_Create_0(CInstance* self, CInstance*) { Start(self, g_native); }
void kvl_Object_obj_bytecode_Create_0(CInstance* self, CInstance*) { Start(self, g_bytecode); }
void kvl_Object_obj_deep_Create_0(CInstance* self, CInstance*) { Set(self, var::count_, 0); }

void kvl_Object_obj_native_Step_0(CInstance* self, CInstance*) { TwinUpdate(self); }

void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    ++g_frame;
    for (size_t k = 0; k < g_native.size() && k < g_bytecode.size(); ++k) {
        Show(self, "compiled", k, g_native[k]);
        Show(self, "bytecode", k, g_bytecode[k]);
    }
    if (g_frame == 40) {
        Do(self, fn::instance_destroy, {g_native[1]});
        Do(self, fn::instance_destroy, {g_bytecode[1]});
    }
    if (g_frame == 60) {
        Do(self, fn::instance_create_depth, {0, 0, 0, obj::obj_native});
        Do(self, fn::instance_create_depth, {0, 0, 0, obj::obj_bytecode});
    }
    if (g_frame == 120) {
        for (int id = 100010; id <= 100012; ++id)
            Trace(self, "deep %d: count %g", id, Get(CInstance::Find(id), var::count_));
        test_game::GameEnd(self);
    }
}
