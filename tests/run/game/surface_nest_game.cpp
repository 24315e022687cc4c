// The surface nesting game: surfaces set inside surfaces and reset again, outside a frame (the
// create event) and inside one (the draw event), each time drawing into the outer surface's
// top-left corner afterwards and reading where it landed; and the white texture made when
// graphics came up, still there after the game's own textures were loaded, drawing white.
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/texture_table.h"
#include "tests/run/game/game_trace.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
enum {
    kSurfaceCreate = 2,
    kSurfaceSetTarget,
    kSurfaceResetTarget,
    kSurfaceGetPixel,
    kDrawClearAlpha,
    kDrawSetColour,
    kDrawRectangle,
};

bool g_drawn = false;

// An outer 16x16 surface with `inner` 8x8 surfaces set and reset inside it, then a red 4x4
// square drawn at its top-left corner; the colours at the top and at the bottom of its left edge.
void Nest(CInstance* self, const char* where, int inner)
{
    double outer = Num(self, kSurfaceCreate, {16, 16});
    Do(self, kSurfaceSetTarget, {outer});
    Do(self, kDrawClearAlpha, {0, 0});
    for (int i = 0; i < inner; ++i) {
        Do(self, kSurfaceSetTarget, {Num(self, kSurfaceCreate, {8, 8})});
        Do(self, kDrawClearAlpha, {0xFFFFFF, 1});
    }
    for (int i = 0; i < inner; ++i) Do(self, kSurfaceResetTarget, {});
    Do(self, kDrawSetColour, {0x0000FF});
    Do(self, kDrawRectangle, {0, 0, 3, 3, false});
    Do(self, kSurfaceResetTarget, {});
    Trace(self, "%s, %d inside: top %06x bottom %06x", where, inner,
          unsigned(Num(self, kSurfaceGetPixel, {outer, 1, 1})), unsigned(Num(self, kSurfaceGetPixel, {outer, 1, 14})));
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
    double target = Num(self, kSurfaceCreate, {4, 4});
    Do(self, kSurfaceSetTarget, {target});
    Do(self, kDrawClearAlpha, {0, 1});
    Graphics::DrawQuad(g_SolidWhiteTexturePtr, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    Do(self, kSurfaceResetTarget, {});
    Trace(self, "white texture draws %06x", unsigned(Num(self, kSurfaceGetPixel, {target, 2, 2})));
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
