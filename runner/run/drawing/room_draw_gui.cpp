// The application surface shown in the window, and the GUI's own transform over the window.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "runner/gfx/app_surface.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/target_copy.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/surface_copy.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/window_views.h"
#include "runner/platform/virtual_keys.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/drawing/room_draw_tiles.h"

namespace {

void ScaleTranslate(vxMatrix& m, float sx, float sy, float tx, float ty, float tz)
{
    m.SetIdentity();
    m.m[0] = sx;
    m.m[5] = sy;
    m.m[12] = tx;
    m.m[13] = ty;
    m.m[14] = tz;
}

}  // namespace

void Room_AspectArea(float imageW, float imageH, float w, float h, bool keepAspect, float out[4])
{
    out[0] = 0, out[1] = 0, out[2] = w, out[3] = h;
    if (!keepAspect || imageW <= 0 || imageH <= 0) return;
    float a = imageW / imageH;
    float fullWidthH = w / a;
    if (h > fullWidthH) {
        float ih = imageH / imageW * w;
        out[1] = (h - ih) / 2;
        out[3] = out[1] + ih;
    } else if (h < fullWidthH) {
        float iw = a * h;
        out[0] = (w - iw) / 2;
        out[2] = out[0] + iw;
    }
}

namespace {

// clearColour, when given, is a window colour clear that was put off until now: it is made
// before anything is drawn, unless the surface's pixels are copied or drawn over every pixel of
// the window.
void PresentSurface(int surface, int x, int y, int width, int height, bool keepAspect, bool resetStates,
                    const uint32_t* clearColour)
{
    Graphics::Flush();
    if (GR_Surface_Get_Texture(surface) < 0) {
        if (clearColour) GR_Draw_Clear(*clearColour);
        return;
    }
    float area[4];
    Room_AspectArea(float(GR_Surface_Get_Width(surface)), float(GR_Surface_Get_Height(surface)), float(width),
                    float(height), keepAspect, area);
    // Shown at its own size with the states reset, the quad would only move pixels: they are
    // copied instead, a fraction of the rasteriser's work for the same picture.
    const float left = float(x) + area[0], top = float(y) + area[1];
    const float w = area[2] - area[0], h = area[3] - area[1];
    const bool ownSize = w == float(GR_Surface_Get_Width(surface)) && h == float(GR_Surface_Get_Height(surface));
    const bool wholeWindow = left == 0 && top == 0 && w == float(g_DeviceWidth) && h == float(g_DeviceHeight);
    // Over the whole window with the states reset, the copy or the quad may write every pixel the
    // clear would: whether it does is known once the states are.
    if (clearColour && !(resetStates && wholeWindow)) {
        GR_Draw_Clear(*clearColour);
        clearColour = nullptr;
    }
    auto resetTheStates = [] {
        // Set through the cache, so that the copy below sees them off as the quad would draw with
        // them; the game's own come back afterwards.
        g_States.SaveStates();
        for (eRenderState s : {eRS_CullMode, eRS_ZEnable, eRS_Lighting, eRS_FogEnable, eRS_AlphaBlendEnable,
                               eRS_AlphaTestEnable, eRS_StencilEnable})
            g_States.SetRenderState(s, 0);
    };
    if (resetStates) resetTheStates();
    // Stretched by whole pixels a texel over the whole target, the quad's pixels wait in the surface
    // as a copy would: the window takes them from there, or the target's next draw puts them in
    // its own pass of the rasteriser instead of one of theirs.
    const bool copied = resetStates && (ownSize ? GR_Surface_CopyAtOwnSize(surface, left, top)
                                                : GR_Surface_CopyStretched(surface, left, top, w, h));
    if (!copied) {
        // A stretched quad that writes every pixel hides the clear: one pass over the window less
        // in a frame drawn at a multiple of the surface's size.
        if (clearColour && Graphics::QuadOverwritesTarget(left, top, w, h)) clearColour = nullptr;
        if (clearColour) {
            // The clear that was put off is made with the game's states, as it would have been.
            if (resetStates) g_States.RestoreStates();
            GR_Draw_Clear(*clearColour);
            if (resetStates) resetTheStates();
        }
        GR_Surface_DrawStretched(surface, left, top, w, h, 0xFFFFFF, 1.0f);
    }
    Graphics::Flush();
    if (resetStates) {
        g_WindowClientX = g_Display_x1 = int(area[0]);
        g_WindowClientY = 0;
        g_Display_x2 = int(area[2]);
        g_Display_y1 = 0;
        g_Display_y2 = g_DeviceHeight;
        // Whatever the copy or the quad left in GL, the game's own states go out again for the GUI.
        g_States.RestoreStates();
        g_States.Force();
    }
}

}  // namespace

void RenderSurface_AspectAdjusted(int surface, int x, int y, int width, int height, bool keepAspect, bool,
                                  bool resetStates)
{
    PresentSurface(surface, x, y, width, height, keepAspect, resetStates, nullptr);
}

void RenderSurface_AspectAdjustedOverClear(int surface, int x, int y, int width, int height, bool keepAspect,
                                           bool resetStates, uint32_t clearColour)
{
    PresentSurface(surface, x, y, width, height, keepAspect, resetStates, &clearColour);
}

void CalcGUITransformMat(vxMatrix& view, vxMatrix& screenToGUI, float& scaleX, float& scaleY, float& offsetX,
                         float& offsetY)
{
    view.SetIdentity();
    screenToGUI.SetIdentity();
    bool surface = GR_Surface_Exists(g_ApplicationSurface);
    float gw = float(g_GUI_Width), gh = float(g_GUI_Height);
    if (g_GUI_Width < 0) gw = float(surface ? GR_Surface_Get_Width(g_ApplicationSurface) : g_DeviceWidth);
    if (g_GUI_Height < 0) gh = float(surface ? GR_Surface_Get_Height(g_ApplicationSurface) : g_DeviceHeight);
    int x1, y1, x2, y2;
    Get_FullScreenOffset(&x1, &y1, &x2, &y2);
    if (!g_GUI_Maximise) {
        scaleX = float(x2 - x1) / gw;
        scaleY = float(y2 - y1) / gh;
        offsetX = float(x2 - x1) * -0.5f;
        offsetY = float(y2 - y1) * -0.5f;
    } else {
        float hw = std::floor(float(g_DeviceWidth) * 0.5f), hh = std::floor(float(g_DeviceHeight) * 0.5f);
        offsetX = g_GUI_Xoffset == GUI_OFFSET_UNSET ? -hw : g_GUI_Xoffset - hw;
        offsetY = g_GUI_Yoffset == GUI_OFFSET_UNSET ? -hh : g_GUI_Yoffset - hh;
        scaleX = g_GUI_X_Scale;
        scaleY = g_GUI_Y_Scale;
    }
    ScaleTranslate(view, scaleX, scaleY, offsetX, offsetY, 16000.0f);
    ScaleTranslate(screenToGUI, 1.0f / scaleX, 1.0f / scaleY, -(float(g_DeviceWidth) * 0.5f + offsetX) / scaleX,
                   -(float(g_DeviceHeight) * 0.5f + offsetY) / scaleY, -1.0f);
}

void Calc_GUI_Scale()
{
    vxMatrix view;
    float sx, sy, ox, oy;
    CalcGUITransformMat(view, g_ScreenToGUITransform, sx, sy, ox, oy);
    // On-screen keys are hit-tested in GUI space, through the transform of the last GUI drawn.
    std::memcpy(g_ScreenToGui, g_ScreenToGUITransform.m, sizeof g_ScreenToGui);
    Graphics::SetMatrix(eMatrix_View, view.m);
    float hw = float(g_DeviceWidth) * 0.5f, hh = float(g_DeviceHeight) * 0.5f;
    g_roomExtents[0] = int(std::floor((-hw - ox) / sx));
    g_roomExtents[1] = int(std::floor((-hh - oy) / sy));
    g_roomExtents[2] = int(std::ceil((hw - ox) / sx));
    g_roomExtents[3] = int(std::ceil((hh - oy) / sy));
    DirtyRoomExtents();
}

void SetGuiView()
{
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    vxMatrix projection;
    // The sign of the target (1 window, -1 surface) keeps y growing down on either.
    GUI_Projection(g_DeviceWidth, g_DeviceHeight, g_RenderTargetActive, &projection);
    Graphics::SetMatrix(eMatrix_Projection, projection.m);
    Calc_GUI_Scale();
}

namespace {
bool InGuiZone() { return g_InGUI_Zone; }
}  // namespace

void RoomDraw_Install()
{
    g_SurfaceHooks.inGuiZone = InGuiZone;
    g_SurfaceHooks.setGuiView = SetGuiView;
    TileDraw_Install();
}

void RoomDraw_Finish()
{
    Layer_DropScriptInstance();
    g_InGUI_Zone = false;
}
