// Instances standing among a hundred others, set moving in every way a game can set them moving
// between two motion passes or during one: each moves in the pass that follows the write, as a
// pass that looked at every instance would move it, and stops as friction says.
//   m1: hspeed written by the controller in frame 3, friction in frame 7; in frame 9 its own step
//       sets hspeed again.
//   m2: gravity written in frame 4 and taken off in frame 9, when it goes on at the speed it has.
//   a, b: the pather's end-of-path event (run by the motion pass itself) sets both moving; a comes
//       before the pather in the active list, so it moves from the next pass on, b after it, so
//       it moves in the same pass.
#include <vector>

#include "runner/builtins/variable_access.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Trace;

namespace {

using test_game::Get;
using test_game::Set;

constexpr int kStanding = 100, kFrames = 11;

int g_frame = 0;
int g_m1 = 0, g_m2 = 0, g_a = 0, g_b = 0;
int g_endFrame = 0;

int Make(CInstance* self, int object, double x, double y)
{
    return static_cast<int>(Num(self, fn::instance_create_depth, {x, y, 0, object}));
}

CInstance* Inst(int id) { return CInstance::Find(id); }

}  // namespace

void kvl_Object_obj_ctl_Create_0(CInstance* self, CInstance*)
{
    for (int i = 0; i < kStanding; ++i) Make(self, obj::obj_mover, 300 + i, 300);
    g_m1 = Make(self, obj::obj_mover, 0, 0);
    g_m2 = Make(self, obj::obj_mover, 0, 0);
    for (int i = 0; i < kStanding; ++i) Make(self, obj::obj_mover, 300 + i, 400);
    g_a = Make(self, obj::obj_mover, 100, 0);
    Make(self, obj::obj_pather, 0, 96);
    g_b = Make(self, obj::obj_mover, 200, 0);
    for (int i = 0; i < kStanding; ++i) Make(self, obj::obj_mover, 300 + i, 500);
}

void kvl_Object_obj_ctl_Step_1(CInstance*, CInstance*)
{
    ++g_frame;
    if (g_frame == 3) Set(Inst(g_m1), var::hspeed, 2);
    if (g_frame == 4) Set(Inst(g_m2), var::gravity, 0.5);
    if (g_frame == 7) Set(Inst(g_m1), var::friction, 1);
    if (g_frame == 9) Set(Inst(g_m2), var::gravity, 0);
}

void kvl_Object_obj_mover_Step_0(CInstance* self, CInstance*)
{
    if (g_frame == 9 && self->i_id == g_m1) Set(self, var::hspeed, -3);
}

void kvl_Object_obj_pather_Step_1(CInstance* self, CInstance*)
{
    if (g_frame == 2) Num(self, fn::path_start, {0, 10, 0, 1});
}

void kvl_Object_obj_pather_Other_8(CInstance*, CInstance*)
{
    g_endFrame = g_frame;
    Set(Inst(g_a), var::hspeed, 5);
    Set(Inst(g_b), var::hspeed, 5);
}

void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    Trace(self, "frame %d: m1 x %g, m2 y %g, a x %g, b x %g", g_frame, Get(Inst(g_m1), var::x), Get(Inst(g_m2), var::y),
          Get(Inst(g_a), var::x), Get(Inst(g_b), var::x));
    if (g_frame < kFrames) return;
    Trace(self, "end of path in frame %d", g_endFrame);
    test_game::GameEnd(self);
}
