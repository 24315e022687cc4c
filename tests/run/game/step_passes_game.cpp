// Thousands of instances (more than one block of pooled instance slots) through the step passes:
// each runs its begin, normal and end step in that order every frame, reads and writes its
// built-in motion and position through the variable interface compiled code calls, and is moved
// by the motion pass (friction for odd ones, gravity for even ones). In frame 2 the controller's
// begin step destroys every third mover and makes 100 new ones, which take the freed slots: the
// destroyed ones run no more events, the new ones skip the begin step of the frame they were
// made in and join the normal and end steps at once.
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

constexpr int kPlaced = 4200, kMade = 100, kFrames = 4;

int g_frame = 0;
int g_made = 0;
std::vector<int> g_ids;  // mover number -> instance id
int g_begins[kFrames + 1], g_steps[kFrames + 1], g_ends[kFrames + 1];
int g_outOfOrder = 0, g_previousWrong = 0, g_freshSteps = 0;
double g_sumX = 0, g_sumY = 0;

}  // namespace

void kvl_Object_obj_ctl_Create_0(CInstance* self, CInstance*)
{
    for (int i = 0; i < kPlaced; ++i) Num(self, fn::instance_create_depth, {i, 0, 0, obj::obj_mover});
}

void kvl_Object_obj_ctl_Step_1(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame == 2) {
        for (int n = 0; n < kPlaced; n += 3) Num(self, fn::instance_destroy, {g_ids[size_t(n)]});
        for (int k = 0; k < kMade; ++k) Num(self, fn::instance_create_depth, {1000 + k, 0, 0, obj::obj_mover});
    }
    if (g_frame <= kFrames) return;
    for (int f = 1; f <= kFrames; ++f)
        Trace(self, "frame %d: begin %d step %d end %d", f, g_begins[f], g_steps[f], g_ends[f]);
    Trace(self, "out of order %d, previous position wrong %d, steps before a first begin %d", g_outOfOrder,
          g_previousWrong, g_freshSteps);
    Trace(self, "movers %g, sum of x %.2f, sum of y %.2f", Num(self, fn::instance_number, {obj::obj_mover}), g_sumX,
          g_sumY);
    CInstance* second = CInstance::Find(g_ids[1]);
    Trace(self, "mover 1: x %g hspeed %g speed %g", Get(second, var::x), Get(second, var::hspeed),
          Get(second, var::speed));
    test_game::GameEnd(self);
}

void kvl_Object_obj_mover_Create_0(CInstance* self, CInstance*)
{
    const int n = g_made++;
    g_ids.push_back(self->i_id);
    Set(self, var::phase, 0);
    if (n >= kPlaced) return;  // the ones made later only take part in the steps
    if (n % 2) {
        Set(self, var::hspeed, 2);
        Set(self, var::friction, 0.5);
    } else {
        Set(self, var::gravity, 0.25);
    }
    // Adding 0 shows a zero direction, which may be -0, as 0.
    if (n == 1 || n == 2)
        Trace(self, "mover %d made: speed %g direction %g hspeed %g vspeed %g friction %g gravity %g", n,
              Get(self, var::speed), Get(self, var::direction) + 0.0, Get(self, var::hspeed), Get(self, var::vspeed),
              Get(self, var::friction), Get(self, var::gravity));
}

void kvl_Object_obj_mover_Step_1(CInstance* self, CInstance*)
{
    if (g_frame > kFrames) return;
    ++g_begins[g_frame];
    const double phase = Get(self, var::phase);
    if (phase != 0 && phase != 3) ++g_outOfOrder;
    Set(self, var::phase, 1);
    // Nothing has moved yet this frame: the previous position is the position.
    if (Get(self, var::xprevious) != Get(self, var::x) || Get(self, var::yprevious) != Get(self, var::y))
        ++g_previousWrong;
    Set(self, var::bx, Get(self, var::x));
    Set(self, var::by, Get(self, var::y));
}

void kvl_Object_obj_mover_Step_0(CInstance* self, CInstance*)
{
    if (g_frame > kFrames) return;
    ++g_steps[g_frame];
    const double phase = Get(self, var::phase);
    if (phase == 0) ++g_freshSteps;
    else if (phase != 1) ++g_outOfOrder;
    else if (Get(self, var::xprevious) != Get(self, var::bx) || Get(self, var::yprevious) != Get(self, var::by))
        ++g_previousWrong;
    Set(self, var::phase, 2);
    Set(self, var::x, Get(self, var::x) + 0.25);
}

void kvl_Object_obj_mover_Step_2(CInstance* self, CInstance*)
{
    if (g_frame > kFrames) return;
    ++g_ends[g_frame];
    if (Get(self, var::phase) != 2) ++g_outOfOrder;
    Set(self, var::phase, 3);
    if (g_frame == kFrames) {
        g_sumX += Get(self, var::x);
        g_sumY += Get(self, var::y);
    }
}
