// Every read and write of the game's steps goes through the inline paths of the variable
// interface compiled code calls, while the rest of the game gives cells back every frame:
// - a bullet that takes part in collisions moves only by writing its x, and must meet the wall
//   in the frame its box first reaches it, and stop there;
// - a turner writes hspeed and vspeed, and speed and direction follow; a write of speed turns
//   them back into hspeed and vspeed;
// - a temporary instance with variables is made and destroyed every frame;
// - a reader counts in an own variable and turns another from a number to a string and back,
//   and writes a built-in that is stored as it comes (image_speed) beside one with its own
//   getter (object_index); it removes a variable it has read every frame and makes another,
//   which takes the freed cell: a read of the removed one must find nothing there.
#include "runner/builtins/variable_access.h"
#include "runner/instance/instance.h"
#include "tests/run/game/test_box.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"
#include "game_ids.h"

extern SKVLVar* const g_Vars[];

using test_game::Trace;

namespace {

using test_game::GiveBox;

using test_game::Get;
using test_game::Set;

int g_frame = 0;
int g_temp = -4;

// The variable's value as text: a number, a string in quotes, or "unset" when the read fails.
std::string Show(CInstance* self, int v)
{
    RValue r = MakeUnset();
    const bool ok = Variable_GetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    char text[64] = "unset";
    if (ok && KIND_RValue(&r) == VALUE_REAL) std::snprintf(text, sizeof text, "%g", r.val);
    else if (ok && KIND_RValue(&r) == VALUE_STRING) std::snprintf(text, sizeof text, "'%s'", VXStringText(&r));
    FREE_RValue(&r);
    return text;
}

void SetText(CInstance* self, int v, const char* text)
{
    RValue r = MakeUndefined();
    VXCreateString(&r, text);
    Variable_SetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r);
    FREE_RValue(&r);
}

void TraceTurner(CInstance* self, const char* when)
{
    CInstance* t = CInstance::Find(100004);
    Trace(self, "turner %s: hspeed %s vspeed %s speed %s direction %.4f", when, Show(t, var::hspeed).c_str(),
          Show(t, var::vspeed).c_str(), Show(t, var::speed).c_str(), Get(t, var::direction));
}

}  // namespace

void kvl_Object_obj_ctl_Step_1(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_temp >= 0) test_game::Do(self, fn::instance_destroy, {g_temp});
    g_temp = int(test_game::Num(self, fn::instance_create_depth, {0, 120, 0, obj::obj_temp}));
    if (g_frame == 1) TraceTurner(self, "made");
    if (g_frame == 5) {
        Set(CInstance::Find(100004), var::speed, 10);
        TraceTurner(self, "after speed 10");
    }
    if (g_frame < 10) return;
    CInstance* bullet = CInstance::Find(100002);
    CInstance* reader = CInstance::Find(100005);
    CInstance* temp = CInstance::Find(g_temp);
    Trace(self, "bullet: x %s vx %s hits %s", Show(bullet, var::x).c_str(), Show(bullet, var::vx).c_str(),
          Show(bullet, var::hits).c_str());
    Trace(self, "reader: count %s label %s image_speed %s object_index %s", Show(reader, var::count_).c_str(),
          Show(reader, var::label).c_str(), Show(reader, var::image_speed).c_str(),
          Show(reader, var::object_index).c_str());
    Trace(self, "temp: tmp %s tmp_text %s", Show(temp, var::tmp).c_str(), Show(temp, var::tmp_text).c_str());
    test_game::GameEnd(self);
}

void kvl_Object_obj_bullet_Create_0(CInstance* self, CInstance*)
{
    GiveBox(self);
    Set(self, var::vx, 4);
    Set(self, var::hits, 0);
}

void kvl_Object_obj_bullet_Step_0(CInstance* self, CInstance*)
{
    Set(self, var::x, Get(self, var::x) + Get(self, var::vx));
}

void kvl_Object_obj_bullet_Collision_2(CInstance* self, CInstance* other)
{
    // Stopped there, it meets the wall again in every later frame.
    if (Get(self, var::hits) == 0)
        Trace(self, "frame %d: bullet at x %s meets the wall at x %s", g_frame, Show(self, var::x).c_str(),
              Show(other, var::x).c_str());
    Set(self, var::hits, Get(self, var::hits) + 1);
    Set(self, var::vx, 0);
}

void kvl_Object_obj_wall_Create_0(CInstance* self, CInstance*) { GiveBox(self); }

void kvl_Object_obj_turner_Create_0(CInstance* self, CInstance*)
{
    Set(self, var::hspeed, 3);
    Set(self, var::vspeed, -4);
}

void kvl_Object_obj_temp_Create_0(CInstance* self, CInstance*)
{
    Set(self, var::tmp, g_frame);
    SetText(self, var::tmp_text, "gone next frame");
}

void kvl_Object_obj_reader_Create_0(CInstance* self, CInstance*)
{
    Set(self, var::count_, 0);
    Set(self, var::label, 1);
    Set(self, var::held, 0);
}

void kvl_Object_obj_reader_Step_0(CInstance* self, CInstance*)
{
    Set(self, var::count_, Get(self, var::count_) + 1);
    Set(self, var::image_speed, Get(self, var::count_) / 4);
    if (g_frame == 4) SetText(self, var::label, "four");
    if (g_frame == 6) {
        Trace(self, "frame 6: label %s", Show(self, var::label).c_str());
        Set(self, var::label, 6);
    }
    if (g_frame > 6) Set(self, var::label, Get(self, var::label) + 1);
    if (g_frame < 8) Set(self, var::held, Get(self, var::held) + 1);
    if (g_frame == 8) {
        test_game::Do(self, fn::variable_struct_remove, {-1, "held"});
        Set(self, var::spare, 77);
        Trace(self, "frame 8: held %s spare %s", Show(self, var::held).c_str(), Show(self, var::spare).c_str());
    }
}
