// The drawing core on the shell's GL context: the game clears the frame through the device's
// clear and reads a pixel of the window back, asks for the native window and context, then ends.
#include <cstdint>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/view_frame.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::GameEnd;
using test_game::Trace;

namespace {
int g_frame = 0;

int IsSetPointer(CInstance* self, int fn)
{
    RValue r = test_game::Call(self, fn, {});
    int set = (r.kind & MASK_KIND_RVALUE) == VALUE_PTR && r.ptr != nullptr;
    FREE_RValue(&r);
    return set;
}
}  // namespace

void kvl_Object_obj_painter_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_painter_Step_0(CInstance* self, CInstance*)
{
    if (g_frame != 3) return;
    Trace(self, "graphics up %d, shaders %d", g_GraphicsInitialised ? 1 : 0, Graphics::ShadersSupported() ? 1 : 0);
    for (uint32_t colour : {0xFF0080FFu, 0xFF00FF00u}) {
        Graphics::Clear(colour, 1.0f, 0, eClear_Colour | eClear_DepthStencil);
        Trace(self, "cleared to %08x, pixel reads %08x", colour, GLFrame_ReadPixel(10, 10));
    }
    Trace(self, "window handle %d, context %d", IsSetPointer(self, fn::window_handle),
          IsSetPointer(self, fn::window_device));
    GameEnd(self);
}
