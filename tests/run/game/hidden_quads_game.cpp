// A crowd of blocks drawn by the room, many of them hidden under later ones: the blocks' texels
// are opaque or see-through, some blocks are flipped, stretched or placed between pixels. In
// frame 1 the hidden blocks are left out of the drawing; in frame 2 every block is drawn. Both
// frames show the same pixels in the window.
#include <cstdint>

#include "runner/gfx/gl/quad_cull.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::GameEnd;
using test_game::Trace;

namespace {
constexpr int kWidth = 32, kHeight = 16;
int g_frame = 0;
uint32_t g_firstPixels = 0;

// FNV-1a over every window pixel, once the batch is drawn.
uint32_t WindowHash()
{
    Graphics::Flush();
    uint32_t h = 2166136261u;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            h ^= GLFrame_ReadPixel(x, y);
            h *= 16777619u;
        }
    return h;
}
}  // namespace

void kvl_Object_obj_block_Create_0(CInstance* self, CInstance*)
{
    // The two blocks of each pair stand at the same place, drawn the same way: one hides the other.
    int n = self->i_id / 2;
    if (n % 4 == 1) self->i_imagescalex = -1.0f;
    if (n % 5 == 2) self->i_imagescaley = 1.5f;
    if (n % 3 == 0) self->i_x += 0.4f;
    if (n % 7 == 3) self->i_y += 0.25f;
}

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame == 2) g_QuadCullEnabled = false;
    if (g_frame > 2) GameEnd(self);
}

void kvl_Object_obj_ctl_Draw_75(CInstance* self, CInstance*)
{
    static int s_before = 0;
    int left = g_QuadsCulled - s_before;
    s_before = g_QuadsCulled;
    uint32_t pixels = WindowHash();
    if (g_frame == 1) {
        g_firstPixels = pixels;
        Trace(self, "frame 1: hidden blocks left out %s", left > 10 ? "yes" : "no");
    } else if (g_frame == 2) {
        Trace(self, "frame 2: hidden blocks left out %d, pixels as in frame 1 %s", left,
              pixels == g_firstPixels ? "yes" : "no");
    }
}
