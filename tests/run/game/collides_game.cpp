// Instances that take part in collisions only after the game starts, moved by compiled code's
// writes of x alone, must be seen where they are by the collision tree from then on:
// - a ghost with no collision events of its own is brought in by a query for its object in the
//   first frame, and the same query finds it at a fixed point in the frame its box first covers it;
// - a runner with no collision events is changed into a hitter, which has one with the wall, and
//   meets the wall in the frame its box first reaches it.
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "tests/run/game/test_box.h"
#include "game_ids.h"

using test_game::Get;
using test_game::GiveBox;
using test_game::Set;
using test_game::Trace;

namespace {

int g_frame = 0;
bool g_ghostFound = false;
bool g_wallMet = false;

void Move(CInstance* self) { Set(self, var::x, Get(self, var::x) + 4); }

}  // namespace

void kvl_Object_obj_ctl_Step_1(CInstance* self, CInstance*)
{
    ++g_frame;
    const double found = test_game::Num(self, fn::instance_position, {50, 8, obj::obj_ghost});
    if (found >= 0 && !g_ghostFound) {
        g_ghostFound = true;
        Trace(self, "frame %d: the ghost found at 50 with x %g", g_frame, Get(CInstance::Find(100002), var::x));
    }
    if (g_frame == 2) test_game::Do(CInstance::Find(100003), fn::instance_change, {obj::obj_hitter, false});
    if (g_frame < 16) return;
    Trace(self, "end: ghost x %g hitter x %g object %d", Get(CInstance::Find(100002), var::x),
          Get(CInstance::Find(100003), var::x), CInstance::Find(100003)->i_objindex);
    test_game::GameEnd(self);
}

void kvl_Object_obj_ghost_Create_0(CInstance* self, CInstance*) { GiveBox(self); }
void kvl_Object_obj_ghost_Step_0(CInstance* self, CInstance*) { Move(self); }
void kvl_Object_obj_runner_Create_0(CInstance* self, CInstance*) { GiveBox(self); }
void kvl_Object_obj_runner_Step_0(CInstance* self, CInstance*) { Move(self); }
// A change of object takes the new object's sprite, and the hitter has none of its own.
void kvl_Object_obj_hitter_Step_0(CInstance* self, CInstance*)
{
    if (self->i_spriteindex < 0) GiveBox(self);
    Move(self);
}

void kvl_Object_obj_hitter_Collision_4(CInstance* self, CInstance* other)
{
    if (!g_wallMet)
        Trace(self, "frame %d: hitter at x %g meets the wall at x %g", g_frame, Get(self, var::x), Get(other, var::x));
    g_wallMet = true;
}

void kvl_Object_obj_wall_Create_0(CInstance* self, CInstance*) { GiveBox(self); }
