// Sprites drawn by the runner in the lean forms of the batch: a block whose texels are opaque red
// or see-through green, drawn white over the room, is drawn without blending and with its
// see-through texels discarded, and the room shows through exactly as when blended. From the
// second frame on the GUI switches blending off for good: later frames, begun and presented by
// the window, draw unblended too (the raw green texels and a translucent block at full red).
#include <cstdint>

#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Trace;

namespace {
constexpr int kWindowHeight = 16;
constexpr int kLastFrame = 4;
int g_frame = 0;

// A pixel of the window, counted from the top, as 0xRRGGBB, once the batch is drawn.
uint32_t WindowPixel(int x, int y)
{
    Graphics::Flush();
    uint32_t p = GLFrame_ReadPixel(x, kWindowHeight - 1 - y);
    return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}
}  // namespace

void kvl_Object_obj_painter_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame > kLastFrame) GameEnd(self);
}

void kvl_Object_obj_painter_Draw_0(CInstance* self, CInstance*)
{
    Do(self, fn::draw_sprite, {spr::spr_block, 0, 0, 0});
}

void kvl_Object_obj_painter_Draw_64(CInstance* self, CInstance*)
{
    if (g_frame == 2) Do(self, fn::gpu_set_blendenable, {false});
    if (g_frame >= 2) Do(self, fn::draw_sprite_ext, {spr::spr_block, 0, 16, 8, 1, 1, 0, 0xFFFFFF, 0.5});
}

void kvl_Object_obj_painter_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame == 1)
        Trace(self, "frame 1: see-through %06x block %06x cut form %s", WindowPixel(2, 2), WindowPixel(6, 2),
              g_SVLean[kLeanWhite | kLeanCut] != -1 ? "built" : "not built");
    if (g_frame == kLastFrame)
        Trace(self, "frame %d: see-through %06x block %06x gui see-through %06x gui block %06x", g_frame,
              WindowPixel(2, 2), WindowPixel(6, 2), WindowPixel(18, 10), WindowPixel(22, 10));
}
