// The drawing built-ins on the runner's own GL context, as a game's compiled code calls them:
// shapes, a sprite, a nine-slice sprite from the game data stretched over a panel, the
// instance's own sprite and a background, each read back through draw_getpixel; then a part
// of the screen saved as a PNG file.
#include <cstdint>

#include "runner/draw/background.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kRed = 0x0000FF, kLime = 0x00FF00, kBlack = 0;

int g_frame = 0;

void Pixel(CInstance* self, const char* what, int x, int y)
{
    Trace(self, "%s at (%d, %d): %06x", what, x, y, unsigned(Num(self, fn::draw_getpixel, {x, y})));
}
}  // namespace

void kvl_Object_obj_painter_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_painter_Step_0(CInstance* self, CInstance*)
{
    if (g_frame != 3) return;
    // The room's frame is not drawn by the runner yet: the game sets the 2D view over its room as
    // room drawing will.
    GR_D3D_Set_View_Port(0, 0, 64, 48);
    GR_D3D_Set_View_Area(0, 0, 64, 48, 0);
    Trace(self, "hsv(0, 0, 255) %06x, hue of blue %g, merge %06x",
          unsigned(Num(self, fn::make_colour_hsv, {0, 0, 255})), Num(self, fn::colour_get_hue, {0xFF0000}),
          unsigned(Num(self, fn::merge_colour, {kBlack, 0xFFFFFF, 0.5})));
    Do(self, fn::draw_clear, {kBlack});
    Do(self, fn::draw_set_colour, {kRed});
    Do(self, fn::draw_rectangle, {2, 2, 9, 9, false});
    Pixel(self, "filled rectangle", 5, 5);
    Do(self, fn::draw_triangle, {12, 2, 22, 2, 12, 12, 0.3});
    Pixel(self, "outlined triangle inside", 14, 4);
    Pixel(self, "outlined triangle edge", 16, 2);
    Do(self, fn::draw_circle_colour, {30, 6, 4, kLime, kLime, false});
    Pixel(self, "circle", 30, 6);
    Do(self, fn::draw_arrow, {36, 10, 56, 10, 12});
    Pixel(self, "arrow head", 46, 12);
    Pixel(self, "beside the arrow head", 46, 15);
    Do(self, fn::draw_sprite, {spr::spr_solid, 0, 40, 4});
    Pixel(self, "sprite left of its origin", 38, 2);
    // The panel's 2-pixel borders keep their size when it is stretched to 24 x 12.
    Do(self, fn::draw_sprite_stretched, {spr::spr_panel, 0, 2, 20, 24, 12});
    Pixel(self, "panel corner", 3, 21);
    Pixel(self, "panel top edge", 14, 20);
    Pixel(self, "panel centre", 14, 26);
    Pixel(self, "panel far corner", 25, 31);
    Pixel(self, "past the panel", 26, 26);
    Do(self, fn::draw_sprite_ext, {spr::spr_solid, -1, 40, 40, 2, 2, 0, kLime, 1});
    Pixel(self, "tinted sprite scaled", 43, 43);
    Do(self, fn::draw_self, {});
    Pixel(self, "the instance's own sprite", 56, 6);
    CBackground* bg = Background_Data(Background_Find("bg_solid"));
    Trace(self, "background %s %dx%d", Background_Name(0), bg ? bg->GetWidth() : -1, bg ? bg->GetHeight() : -1);
    if (bg) bg->DrawStretched(30, 30, 6, 6, 0xFFFFFF, 1);
    Pixel(self, "background stretched", 35, 35);
    Do(self, fn::draw_set_alpha, {1});
    Trace(self, "opaque pixel %08x", unsigned(Num(self, fn::draw_getpixel_ext, {5, 5})));
    Do(self, fn::screen_save_part, {"drawing_shot.png", -4, 0, 20, 20});
    Trace(self, "screen part saved %g", Num(self, fn::file_exists, {"drawing_shot.png"}));
    // Tiled from (1, 1) over the whole room: the copy before it reaches the room's corner.
    Do(self, fn::draw_sprite_tiled, {spr::spr_solid, 0, 1, 1});
    Pixel(self, "tiled room corner", 0, 0);
    Pixel(self, "tiled far corner", 63, 47);
    GameEnd(self);
}
