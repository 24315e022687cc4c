// A layer's instance walk while a draw event changes the layer under it. The controller, made
// last, heads its layer's list and is drawn first, then seven blocks drawn by themselves; the
// walk fetches the blocks ahead of the one it draws. On the second frame the controller's draw
// event destroys the fifth block, one the walk has fetched already, and makes a new block at the
// head of the list, behind the walk: the walk draws neither. From the third frame the new block
// draws and the destroyed one is gone. Each frame's end traces the window's pixel in each block's
// column.
#include <cstdint>
#include <cstdio>
#include <string>

#include "runner/gfx/gl/view_frame.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Trace;

namespace {
constexpr int kChangedFrame = 2, kLastFrame = 3;
constexpr int kWindowHeight = 8, kColumns = 8;
constexpr int kFirstBlock = 100002;
int g_frame = 0;

// A pixel of the window, counted from the top, as 0xRRGGBB.
uint32_t WindowPixel(int x, int y)
{
    uint32_t p = GLFrame_ReadPixel(x, kWindowHeight - 1 - y);
    return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}
}  // namespace

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame > kLastFrame) GameEnd(self);
}

void kvl_Object_obj_ctl_Draw_0(CInstance* self, CInstance*)
{
    if (g_frame != kChangedFrame) return;
    Do(self, fn::instance_destroy, {kFirstBlock + 3});
    Do(self, fn::instance_create_depth, {0, 0, 0, obj::obj_block});
}

void kvl_Object_obj_ctl_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame < kChangedFrame) return;
    std::string line = "frame " + std::to_string(g_frame) + ":";
    char pixel[8];
    for (int column = 0; column < kColumns; ++column) {
        std::snprintf(pixel, sizeof pixel, " %06x", WindowPixel(column * 8 + 4, 4));
        line += pixel;
    }
    Trace(self, "%s", line.c_str());
}
