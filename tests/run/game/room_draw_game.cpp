// The room's frame run by the runner: a recorder traces every draw pass of one frame with the
// view it runs in, the two views' cameras trace their begin and end scripts, and at the end of
// the GUI pass the window's pixels show the room colour and the block drawn by itself (its
// object has no draw event) once in each view's port, blended over the room where it is
// see-through, and the invisible block nowhere.
#include <cstdint>

#include "runner/gfx/gl/view_frame.h"
#include "runner/instance/instance.h"
#include "runner/layer/camera_manager.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kTracedFrame = 2;
constexpr int kWindowHeight = 48;
int g_frame = 0;

void Record(CInstance* self, const char* pass)
{
    if (g_frame == kTracedFrame) Trace(self, "%s view %d", pass, Current_View);
}

// A pixel of the window, counted from the top, as 0xRRGGBB.
uint32_t WindowPixel(int x, int y)
{
    uint32_t p = GLFrame_ReadPixel(x, kWindowHeight - 1 - y);
    return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}
}  // namespace

RValue& kvl_Script_scr_cam_begin(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    if (g_frame == kTracedFrame) Trace(self, "camera begin view %d", Current_View);
    return result;
}

RValue& kvl_Script_scr_cam_end(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    if (g_frame == kTracedFrame) Trace(self, "camera end view %d", Current_View);
    return result;
}

void kvl_Object_obj_recorder_Create_0(CInstance* self, CInstance*)
{
    for (int view = 0; view < 2; ++view) {
        double camera = Num(self, fn::view_get_camera, {view});
        Do(self, fn::camera_set_begin_script, {camera, scr::scr_cam_begin});
        Do(self, fn::camera_set_end_script, {camera, scr::scr_cam_end});
    }
}

void kvl_Object_obj_recorder_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame > kTracedFrame) GameEnd(self);
}

void kvl_Object_obj_recorder_Draw_0(CInstance* self, CInstance*) { Record(self, "draw"); }
void kvl_Object_obj_recorder_Draw_72(CInstance* self, CInstance*) { Record(self, "draw begin"); }
void kvl_Object_obj_recorder_Draw_73(CInstance* self, CInstance*) { Record(self, "draw end"); }
void kvl_Object_obj_recorder_Draw_76(CInstance* self, CInstance*) { Record(self, "pre-draw"); }
void kvl_Object_obj_recorder_Draw_77(CInstance* self, CInstance*) { Record(self, "post-draw"); }
void kvl_Object_obj_recorder_Draw_74(CInstance* self, CInstance*) { Record(self, "gui begin"); }
void kvl_Object_obj_recorder_Draw_64(CInstance* self, CInstance*) { Record(self, "gui"); }

void kvl_Object_obj_recorder_Draw_75(CInstance* self, CInstance*)
{
    Record(self, "gui end");
    if (g_frame != kTracedFrame) return;
    // Room points (4, 4), (12, 12), (9, 12) and (12, 28) in the left port and again in the right.
    for (int port : {0, 32})
        Trace(self, "port %d: room %06x block %06x see-through %06x hidden block %06x", port, WindowPixel(port + 4, 4),
              WindowPixel(port + 12, 12), WindowPixel(port + 9, 12), WindowPixel(port + 12, 28));
}
