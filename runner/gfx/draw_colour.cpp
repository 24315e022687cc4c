// The draw colour and alpha, and the clear of the current target.
#include <cmath>

#include "runner/gfx/draw_primitives.h"
#include "runner/core/colour.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/gl/texture.h"

// The alpha is kept twice, in this top byte and in Draw_Alpha, so the functions here that change
// it write both: the shapes take it from Draw_Alpha, while plain user vertices take this whole
// word.
uint32_t Draw_Color = 0xFF000000u;
int Draw_Alpha = 255;

int ConvertAlpha(float alpha)
{
    // The negated test also catches NaN, which gives 0 like any negative alpha.
    if (!(alpha > 0.0f)) return 0;
    if (alpha > 1.0f) alpha = 1.0f;
    // The cast drops the fraction: 0.5 becomes 127, which GR_Draw_Get_Alpha reads back as about
    // 0.498.
    return int(alpha * 255.0f);
}

uint32_t GR_Color_Merge(uint32_t c1, uint32_t c2, float t) { return Color_Merge(c1, c2, t); }

void VXKVL_draw_set_colour(int colour) { Draw_Color = (uint32_t(colour) & 0xFFFFFF) | uint32_t(Draw_Alpha) << 24; }

void VXKVL_draw_set_alpha(float alpha)
{
    Draw_Alpha = ConvertAlpha(alpha);
    Draw_Color = (Draw_Color & 0xFFFFFF) | uint32_t(Draw_Alpha) << 24;
}

void GR_Draw_Set_Color4(int a, int b, int c, float alpha)
{
    Draw_Alpha = ConvertAlpha(alpha);
    Draw_Color = uint32_t(Draw_Alpha) << 24 | uint32_t(a & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(c & 0xFF);
}

int GR_Draw_Create_Color(int r, int g, int b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

uint32_t GR_Draw_Get_Color() { return Draw_Color; }

float GR_Draw_Get_Alpha() { return float(Draw_Alpha) / 255.0f; }

void GR_Draw_Clear(unsigned colour)
{
    // Vertices still waiting in the batch have to be drawn before the clear, or they would appear
    // on top of it.
    Graphics::Flush();
    // A padded surface texture is larger than the surface: the texel row and column just past
    // its edge are sampled by filtering, so they are cleared with it.
    const RSurface* s = GR_Surface_Get(GR_Surface_Current_Target());
    const Texture* t = s ? GR_Texture_Get_Surface(s->texture) : nullptr;
    // Only a view port that covers the whole surface is widened; a smaller one keeps the clear to
    // its own area.
    bool widen = t && g_ViewPortX == 0 && g_ViewPortY == 0 && g_ViewPortW == s->width && g_ViewPortH == s->height &&
                 (t->width != s->width || t->height != s->height);
    if (widen) {
        // A 100-wide surface in a 128-wide texture clears 101 columns; the texture's own width is
        // the limit.
        int w = s->width + 1 < t->width ? s->width + 1 : t->width;
        int h = s->height + 1 < t->height ? s->height + 1 : t->height;
        Graphics::SetViewPort(0, 0, w, h);
    }
    Graphics::Clear(colour, 1.0f, 0, eClear_Colour | eClear_DepthStencil);
    if (widen) Graphics::SetViewPort(g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH);
}

void GR_Draw_Clear_Alpha(unsigned colour, float alpha)
{
    GR_Draw_Clear((colour & 0xFFFFFF) | uint32_t(ConvertAlpha(alpha)) << 24);
}
