#pragma once
// The runner's 2D drawing state, text included, over an offscreen context the caller has made:
// one target of w × h, viewport and view over it, glyphs blended as the runner blends them. The
// end undoes it, fonts and text first.
#include "runner/draw/font.h"
#include "runner/draw/text.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/gfx/texture_table.h"

inline void TextDraw_Start(int w, int h)
{
    g_DeviceWidth = w;
    g_DeviceHeight = h;
    g_RenderBufferStackInitialised = false;
    g_RenderBufferTop = 0;
    g_RenderTargetActive = 1;
    g_GraphicsInitialised = true;
    GR_Texture_Init();
    InitTextureResources();
    INITIALIZE_Graphics_Draw();
    // Glyph texels are white with the glyph in their alpha: blended as the runner blends.
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    g_States.SetRenderState(eRS_SrcBlend, 5);
    g_States.SetRenderState(eRS_DestBlend, 6);
    g_States.Flush();
    GR_D3D_Set_View_Port(0, 0, w, h);
    GR_D3D_Set_View_Area(0, 0, w, h, 0);
    VXKVL_draw_set_alpha(1);
    VXKVL_draw_set_colour(0xFFFFFF);
}

inline void TextDraw_End()
{
    Graphics::Flush();
    GR_Text_ResetToDefault();
    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
    GR_Draw_Finish();
    GR_Texture_Init();
    g_GraphicsInitialised = false;
    g_RenderBufferStackInitialised = false;
    g_DeviceWidth = g_DeviceHeight = 0;
    g_States.Reset();
}
