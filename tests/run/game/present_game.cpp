// What the window shows when the room stops drawing: the room is drawn for a frame, then the
// drawing is switched off; frames that draw nothing still leave the window showing the last
// frame, a rectangle drawn straight from a step shows up over it, and the screen's own pixels
// (read by draw_getpixel) keep what was drawn. A blend mode set in a frame that draws nothing
// holds for what a step draws frames later.
#include <cstdint>

#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/view_frame.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kWindowHeight = 48;
constexpr int kBlue = 0xFF0000;  // colours read as 0xBBGGRR
constexpr int kGreen = 0x00FF00;
constexpr int kBlendAdd = 1;
int g_frame = 0;

// A pixel of the window's own framebuffer (what was last presented), counted from the top, as
// 0xRRGGBB; the framebuffer the game draws into is bound again afterwards.
uint32_t WindowPixel(int x, int y)
{
    int bound = g_CurrentFrameBuffer;
    DBG_BIND_FRAMEBUFFER(0);
    uint32_t p = GLFrame_ReadPixel(x, kWindowHeight - 1 - y);
    DBG_BIND_FRAMEBUFFER(bound);
    return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}

void TracePixels(CInstance* self, const char* when)
{
    Trace(self, "%s: window left %06x right %06x, screen left %06x", when, WindowPixel(8, 24), WindowPixel(48, 24),
          unsigned(Num(self, fn::draw_getpixel, {8, 24})));
}

void TraceRight(CInstance* self, const char* when)
{
    Trace(self, "%s: window right %06x, screen right %06x", when, WindowPixel(48, 24),
          unsigned(Num(self, fn::draw_getpixel, {48, 24})));
}
}  // namespace

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    switch (g_frame) {
    case 3:
        // Two frames of the room have been shown.
        TracePixels(self, "room drawn");
        Do(self, fn::draw_enable_drawevent, {0});
        break;
    case 6:
        TracePixels(self, "three frames drawing nothing");
        Do(self, fn::draw_set_colour, {kBlue});
        Do(self, fn::draw_rectangle, {0, 0, 31, 47, false});
        break;
    case 7:
        TracePixels(self, "a rectangle drawn from a step");
        break;
    case 9:
        TracePixels(self, "two more frames drawing nothing");
        Do(self, fn::gpu_set_blendmode, {kBlendAdd});
        break;
    case 12:
        Do(self, fn::draw_set_colour, {kGreen});
        Do(self, fn::draw_rectangle, {32, 0, 63, 47, false});
        break;
    case 13:
        TraceRight(self, "green added after frames drawing nothing");
        GameEnd(self);
        break;
    default:
        break;
    }
}
