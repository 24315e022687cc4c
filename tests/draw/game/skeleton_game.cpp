// Two skeleton-animated walkers, run by the runner: one walks as its sprite says, the other walks
// mirrored with its front arm tinted. The controller reports what the built-ins see of the
// skeleton, the box and collisions of its bounding polygon, counts the animation-update events
// and shows each animation event's map, and saves the screen at three frames.
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kWalker = 100002, kMirrored = 100003;
constexpr int kLastFrame = 26;
int g_frame = 0;
int g_updates = 0;
}  // namespace

void kvl_Object_obj_ctl_Create_0(CInstance*, CInstance*)
{
    CInstance* m = CInstance::Find(kMirrored);
    m->SetImageScaleX(-1);
    Do(m, fn::skeleton_slot_colour_set, {"armF", 0x4040FF, 1});
}

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    CInstance* w = CInstance::Find(kWalker);
    if (g_frame == 1)
        Trace(self, "walker: %s of %g frames, %g bounding polygon",
              test_game::Text(w, fn::skeleton_animation_get, {}).c_str(),
              Num(w, fn::skeleton_animation_get_frames, {"walk"}), Num(w, fn::skeleton_get_num_bounds, {}));
    if (g_frame == 8) {
        const SInstanceBBox& b = w->i_bbox;
        Trace(self, "frame 8: box %d,%d to %d,%d; meets the box %g; points on the body %g, beside it %g", b.left, b.top,
              b.right, b.bottom, Num(w, fn::place_meeting, {double(w->i_x), double(w->i_y), obj::obj_box}),
              Num(self, fn::collision_point, {50, 60, kWalker, 1, 0}),
              Num(self, fn::collision_point, {70, 60, kWalker, 1, 0}));
    }
    if (g_frame == kLastFrame) {
        Trace(self, "%d animation updates", g_updates);
        const double set = Num(w, fn::skeleton_animation_set, {"stand"});
        Trace(self, "set stand: %g, now %s at frame %g", set,
              test_game::Text(w, fn::skeleton_animation_get, {}).c_str(), double(w->i_imageindex));
        GameEnd(self);
    }
}

void kvl_Object_obj_ctl_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame == 5) Do(self, fn::screen_save, {"skeleton_walk_a.png"});
    if (g_frame == 12) Do(self, fn::screen_save, {"skeleton_walk_b.png"});
    if (g_frame == 20) Do(self, fn::screen_save, {"skeleton_walk_c.png"});
}

void kvl_Object_obj_walker_Other_58(CInstance*, CInstance*) { ++g_updates; }

void kvl_Object_obj_walker_Other_59(CInstance* self, CInstance*)
{
    const double map = g_Generic_EventData;
    Trace(self, "frame %d: %d's event %s, integer %g, track %g", g_frame, self->i_id,
          test_game::Text(self, fn::ds_map_find_value, {map, "name"}).c_str(),
          Num(self, fn::ds_map_find_value, {map, "integer"}), Num(self, fn::ds_map_find_value, {map, "track"}));
}
