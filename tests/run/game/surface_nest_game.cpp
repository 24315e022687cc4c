// The surface nesting game: surfaces set inside surfaces and reset again, outside a frame (the
// create event) and inside one (the draw event), each time drawing into the outer surface's
// top-left corner afterwards and reading where it landed; and the white texture made when
// graphics came up, still there after the game's own textures were loaded, drawing white.
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/texture_table.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {

bool g_drawn = false;

// An outer 16x16 surface with `inner` 8x8 surfaces set and reset inside it, then a red 4x4
// square drawn at its top-left corner; the colours at the top and at the bottom of its left edge.
void Nest(CInstance* self, const char* where, int inner)
{
    double outer = Num(self, fn::surface_create, {16, 16});
    Do(self, fn::surface_set_target, {outer});
    Do(self, fn::draw_clear_alpha, {0, 0});
    for (int i = 0; i < inner; ++i) {
        Do(self, fn::surface_set_target, {Num(self, fn::surface_create, {8, 8})});
        Do(self, fn::draw_clear_alpha, {0xFFFFFF, 1});
    }
    for (int i = 0; i < inner; ++i) Do(self, fn::surface_reset_target, {});
    Do(self, fn::draw_set_colour, {0x0000FF});
    Do(self, fn::draw_rectangle, {0, 0, 3, 3, false});
    Do(self, fn::surface_reset_target, {});
    Trace(self, "%s, %d inside: top %06x bottom %06x", where, inner,
          unsigned(Num(self, fn::surface_getpixel, {outer, 1, 1})),
          unsigned(Num(self, fn::surface_getpixel, {outer, 1, 14})));
}

void WhiteTexture(CInstance* self)
{
    if (g_SolidWhiteTexture == -1 || !g_SolidWhiteTexturePtr) {
        Trace(self, "white texture none");
        return;
    }
    const TextureSlot* s = GR_Texture_Get(g_SolidWhiteTexture);
    Trace(self, "white texture %d of %d, %dx%d, its record %d", g_SolidWhiteTexture, tex_numb, s ? s->width : -1,
          s ? s->height : -1, GR_Texture_Get_Surface(g_SolidWhiteTexture) == g_SolidWhiteTexturePtr);
    double target = Num(self, fn::surface_create, {4, 4});
    Do(self, fn::surface_set_target, {target});
    Do(self, fn::draw_clear_alpha, {0, 1});
    Graphics::DrawQuad(g_SolidWhiteTexturePtr, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    Do(self, fn::surface_reset_target, {});
    Trace(self, "white texture draws %06x", unsigned(Num(self, fn::surface_getpixel, {target, 2, 2})));
}

}  // namespace

void kvl_Object_obj_nest_Create_0(CInstance* self, CInstance*)
{
    WhiteTexture(self);
    Nest(self, "outside a frame", 1);
    Nest(self, "outside a frame", 2);
}

void kvl_Object_obj_nest_Step_0(CInstance* self, CInstance*)
{
    if (g_drawn) GameEnd(self);
}

void kvl_Object_obj_nest_Draw_0(CInstance* self, CInstance*)
{
    if (g_drawn) return;
    g_drawn = true;
    Nest(self, "inside a frame", 1);
    Nest(self, "inside a frame", 2);
}
