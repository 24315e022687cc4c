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

extern SKVLVar* g_Vars[];

using test_game::Trace;

namespace {

using test_game::GiveBox;

using test_game::Get;
using test_game::Set;

enum { kCreateDepth = 2, kInstanceDestroy = 3, kStructRemove = 4 };
enum { kVx, kHits, kTmp, kTmpText, kCount, kLabel };
enum { kX = kLabel + 1, kY, kHspeed, kVspeed, kSpeed, kDirection, kImageSpeed, kObjectIndex };
enum { kHeld = kObjectIndex + 1, kSpare };
enum { kTemp = 4 };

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
    Trace(self, "turner %s: hspeed %s vspeed %s speed %s direction %.4f", when, Show(t, kHspeed).c_str(),
          Show(t, kVspeed).c_str(), Show(t, kSpeed).c_str(), Get(t, kDirection));
}

}  // namespace

void kvl_Object_obj_ctl_Step_1(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_temp >= 0) test_game::Do(self, kInstanceDestroy, {g_temp});
    g_temp = int(test_game::Num(self, kCreateDepth, {0, 120, 0, kTemp}));
    if (g_frame == 1) TraceTurner(self, "made");
    if (g_frame == 5) {
        Set(CInstance::Find(100004), kSpeed, 10);
        TraceTurner(self, "after speed 10");
    }
    if (g_frame < 10) return;
    CInstance* bullet = CInstance::Find(100002);
    CInstance* reader = CInstance::Find(100005);
    CInstance* temp = CInstance::Find(g_temp);
    Trace(self, "bullet: x %s vx %s hits %s", Show(bullet, kX).c_str(), Show(bullet, kVx).c_str(),
          Show(bullet, kHits).c_str());
    Trace(self, "reader: count %s label %s image_speed %s object_index %s", Show(reader, kCount).c_str(),
          Show(reader, kLabel).c_str(), Show(reader, kImageSpeed).c_str(), Show(reader, kObjectIndex).c_str());
    Trace(self, "temp: tmp %s tmp_text %s", Show(temp, kTmp).c_str(), Show(temp, kTmpText).c_str());
    test_game::GameEnd(self);
}

void kvl_Object_obj_bullet_Create_0(CInstance* self, CInstance*)
{
    GiveBox(self);
    Set(self, kVx, 4);
    Set(self, kHits, 0);
}

void kvl_Object_obj_bullet_Step_0(CInstance* self, CInstance*) { Set(self, kX, Get(self, kX) + Get(self, kVx)); }

void kvl_Object_obj_bullet_Collision_2(CInstance* self, CInstance* other)
{
    // Stopped there, it meets the wall again in every later frame.
    if (Get(self, kHits) == 0)
        Trace(self, "frame %d: bullet at x %s meets the wall at x %s", g_frame, Show(self, kX).c_str(),
              Show(other, kX).c_str());
    Set(self, kHits, Get(self, kHits) + 1);
    Set(self, kVx, 0);
}

void kvl_Object_obj_wall_Create_0(CInstance* self, CInstance*) { GiveBox(self); }

void kvl_Object_obj_turner_Create_0(CInstance* self, CInstance*)
{
    Set(self, kHspeed, 3);
    Set(self, kVspeed, -4);
}

void kvl_Object_obj_temp_Create_0(CInstance* self, CInstance*)
{
    Set(self, kTmp, g_frame);
    SetText(self, kTmpText, "gone next frame");
}

void kvl_Object_obj_reader_Create_0(CInstance* self, CInstance*)
{
    Set(self, kCount, 0);
    Set(self, kLabel, 1);
    Set(self, kHeld, 0);
}

void kvl_Object_obj_reader_Step_0(CInstance* self, CInstance*)
{
    Set(self, kCount, Get(self, kCount) + 1);
    Set(self, kImageSpeed, Get(self, kCount) / 4);
    if (g_frame == 4) SetText(self, kLabel, "four");
    if (g_frame == 6) {
        Trace(self, "frame 6: label %s", Show(self, kLabel).c_str());
        Set(self, kLabel, 6);
    }
    if (g_frame > 6) Set(self, kLabel, Get(self, kLabel) + 1);
    if (g_frame < 8) Set(self, kHeld, Get(self, kHeld) + 1);
    if (g_frame == 8) {
        test_game::Do(self, kStructRemove, {-1, "held"});
        Set(self, kSpare, 77);
        Trace(self, "frame 8: held %s spare %s", Show(self, kHeld).c_str(), Show(self, kSpare).c_str());
    }
}
