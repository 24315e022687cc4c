// A GIF recorded from a surface on the shell's GL context: the surface is cleared red, added as a
// plain frame and as a learned one, and the finished file is checked by its first bytes.
#include "runner/core/conversions.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/surface.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Num;
using test_game::Trace;

namespace {

constexpr int kBufferU8 = 1;
int g_frame = 0;

}  // namespace

void kvl_Object_obj_recorder_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_recorder_Step_0(CInstance* self, CInstance*)
{
    if (g_frame != 2) return;
    int surface = GR_Surface_Create(32, 32, -1);
    VXKVL_surface_set_target_ext(0, surface);
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, eClear_Colour);  // opaque red, as ABGR
    VXKVL_surface_reset_target();

    double gif = Num(self, fn::gif_open, {32, 32});
    double plain = Num(self, fn::gif_add_surface, {gif, surface, 10, 0, 0, 0});
    double learned = Num(self, fn::gif_add_surface, {gif, surface, 20});
    double buffer = Num(self, fn::gif_save_buffer, {gif});
    Trace(self, "gif %g: frames added %g %g, buffer %s", gif, plain, learned, buffer >= 0 ? "made" : "none");
    char tag[7] = {};
    for (int i = 0; i < 6; ++i) {
        RValue byte = test_game::Call(self, fn::buffer_peek, {buffer, i, kBufferU8});  // an integer value
        tag[i] = char(VXGetReal(&byte, 0));
        FREE_RValue(&byte);
    }
    Trace(self, "file starts %s, longer than its header %d", tag,
          Num(self, fn::buffer_get_size, {buffer}) > 800 ? 1 : 0);
    RValue none = test_game::Call(self, fn::buffer_delete, {buffer});
    FREE_RValue(&none);
    GR_Surface_Free(surface, true);
    test_game::GameEnd(self);
}
