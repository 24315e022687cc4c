// Step bodies that destroy, deactivate, activate, change and create instances of their own
// object's list, each change on a frame after a quiet one (when the walk has found every instance
// fit and trusts that): the controller traces, frame by frame, whose bodies ran.
#include <string>

#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::Trace;

namespace {

constexpr int kBase = 100000;
constexpr int kLastFrame = 11;

int g_frame = 0;
std::string g_ran;

CInstance* Unit(int n) { return CInstance::Find(kBase + n); }

}  // namespace

void kvl_Object_obj_ctl_Step_1(CInstance* self, CInstance*)
{
    if (g_frame > 0) Trace(self, "frame %d:%s", g_frame, g_ran.c_str());
    g_ran.clear();
    if (++g_frame == kLastFrame) {
        test_game::GameEnd(self);
        return;
    }
    // Between the walks of the step, not in one: the next walk must see it all the same.
    if (g_frame == 10) Do(self, fn::instance_deactivate_object, {kBase + 2});
}

void kvl_Object_obj_unit_Step_0(CInstance* self, CInstance*)
{
    const int n = self->i_id - kBase;
    g_ran += " " + std::to_string(n);
    // Frame and instance: 21 is instance 1's body in frame 2.
    const int at = g_frame * 10 + n;
    if (at == 21) Do(self, fn::instance_destroy, {kBase + 4});
    if (at == 42) Do(self, fn::instance_deactivate_object, {kBase + 6});
    if (at == 63) Do(Unit(7), fn::instance_change, {obj::obj_other, false});
    if (at == 68) Do(self, fn::instance_activate_object, {kBase + 6});
    if (at == 81) Do(self, fn::instance_destroy, {kBase + 8, false});  // no events
    if (at == 86) Do(self, fn::instance_create_depth, {9, 0, 0, obj::obj_unit});
}

void kvl_Object_obj_other_Step_0(CInstance* self, CInstance*) { g_ran += " o" + std::to_string(self->i_id - kBase); }
