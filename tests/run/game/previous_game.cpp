// Previous positions as scripts see them, over several frames, of instances among four hundred
// standing ones: at each frame's start every instance's previous position becomes its position,
// whatever moved it and whether or not it moved in that frame.
//   walker: its x written by the controller's step in frames 2 and 3; the animation-end event of
//           frame 6 moves it, after the frame's first walk has passed it.
//   mover:  moved by the motion pass, hspeed 2 from frame 3 to frame 4.
//   writer: its xprevious written in frame 2, its yprevious in frame 4; the next frame's start
//           puts its position there again.
//   anim:   a sprite of two frames whose animation ends in the walks of frames 2, 4 and 6; its
//           event moves target, which comes after it in the list and has no sprite, and reads
//           what walker (before it) and target have then.
//   early:  moved by the controller's begin step in frame 3.
//   sleeper: deactivated in frame 2, moved through its pointer in frames 3, 4 and 5, activated
//           in frame 5: while off the active list no frame start looks at it.
//   made:   created and moved by the controller's step in frame 5.
#include "runner/builtins/variable_access.h"
#include "runner/instance/instance.h"
#include "tests/draw/sprite_slot.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Trace;

namespace {

using test_game::Get;
using test_game::Set;

constexpr int kStanding = 100, kFrames = 7;

int g_frame = 0;
int g_walker = 0, g_mover = 0, g_writer = 0, g_target = 0, g_early = 0, g_made = -1;
CInstance* g_sleeper = nullptr;

int Make(CInstance* self, int object, double x, double y)
{
    return static_cast<int>(Num(self, fn::instance_create_depth, {x, y, 0, object}));
}

void Standing(CInstance* self, double y)
{
    for (int i = 0; i < kStanding; ++i) Make(self, obj::obj_still, 300 + i, y);
}

CInstance* Inst(int id) { return CInstance::Find(id); }

void Move(int id, double dx)
{
    CInstance* i = Inst(id);
    Set(i, var::x, Get(i, var::x) + dx);
}

}  // namespace

void kvl_Object_obj_ctl_Create_0(CInstance* self, CInstance*)
{
    Standing(self, 100);
    g_walker = Make(self, obj::obj_still, 10, 10);
    Standing(self, 200);
    g_mover = Make(self, obj::obj_still, 0, 50);
    g_writer = Make(self, obj::obj_still, 30, 30);
    Make(self, obj::obj_anim, 0, 0);
    Standing(self, 300);
    g_target = Make(self, obj::obj_still, 60, 60);
    g_early = Make(self, obj::obj_still, 40, 40);
    g_sleeper = Inst(Make(self, obj::obj_still, 50, 50));
    Standing(self, 400);
}

void kvl_Object_obj_ctl_Step_1(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame > kFrames) test_game::GameEnd(self);
    if (g_frame == 3) Move(g_early, 3);
}

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    switch (g_frame) {
    case 2:
        Move(g_walker, 5);
        Set(Inst(g_writer), var::xprevious, 99);
        Num(self, fn::instance_deactivate_object, {double(g_sleeper->i_id)});
        break;
    case 3:
        Move(g_walker, 5);
        Set(Inst(g_mover), var::hspeed, 2);
        Move(g_target, 1);
        Set(g_sleeper, var::x, Get(g_sleeper, var::x) + 7);
        break;
    case 4:
        Set(Inst(g_writer), var::yprevious, -7);
        Set(g_sleeper, var::x, Get(g_sleeper, var::x) + 7);
        break;
    case 5:
        Set(Inst(g_mover), var::hspeed, 0);
        Num(self, fn::instance_activate_object, {double(g_sleeper->i_id)});
        Set(g_sleeper, var::x, Get(g_sleeper, var::x) + 1);
        g_made = Make(self, obj::obj_still, 80, 80);
        Move(g_made, 4);
        break;
    default:
        break;
    }
}

// The controller comes first in the list: its end step sees every move of the frame.
void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    if (g_frame > kFrames) return;
    CInstance* w = Inst(g_walker);
    CInstance* m = Inst(g_mover);
    CInstance* r = Inst(g_writer);
    CInstance* t = Inst(g_target);
    Trace(self, "frame %d: walker %g/%g, mover %g/%g, writer %g,%g/%g,%g, target %g/%g", g_frame, Get(w, var::x),
          Get(w, var::xprevious), Get(m, var::x), Get(m, var::xprevious), Get(r, var::x), Get(r, var::y),
          Get(r, var::xprevious), Get(r, var::yprevious), Get(t, var::x), Get(t, var::xprevious));
    CInstance* e = Inst(g_early);
    CInstance* made = g_made >= 0 ? Inst(g_made) : nullptr;
    Trace(self, "frame %d: early %g/%g, sleeper %g/%g, made %g/%g", g_frame, Get(e, var::x), Get(e, var::xprevious),
          Get(g_sleeper, var::x), Get(g_sleeper, var::xprevious), made ? Get(made, var::x) : -1,
          made ? Get(made, var::xprevious) : -1);
}

void kvl_Object_obj_anim_Create_0(CInstance* self, CInstance*)
{
    CSprite* sprite = NewTestSprite();
    sprite->m_numb = 2;
    sprite->m_width = sprite->m_height = 4;
    self->SetSpriteIndex(AddTestSprite(sprite));
}

// Raised by the walk at the start of frame g_frame + 1.
void kvl_Object_obj_anim_Other_7(CInstance* self, CInstance*)
{
    const int frame = g_frame + 1;
    if (frame > kFrames) return;
    Trace(self, "animation end at the start of frame %d: walker %g/%g, target %g/%g", frame,
          Get(Inst(g_walker), var::x), Get(Inst(g_walker), var::xprevious), Get(Inst(g_target), var::x),
          Get(Inst(g_target), var::xprevious));
    if (frame == 2 || frame == 4) Move(g_target, 10);
    if (frame == 6) Move(g_walker, 100);
}
