/*
 * Each shown virtual key becomes two white triangles in screen pixels, drawn on top of the
 * finished frame. IO_Render counts the keys, saves the view state, maps each key's GUI corners to
 * the screen, then flushes and puts the state back. The count and the fill loop test the same
 * flag, so the vertices allocated and written agree.
 */
#include "runner/run/drawing/virtual_key_render.h"

#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/window_views.h"
#include "runner/platform/virtual_keys.h"

namespace {

constexpr float kKeyDepth = 0.5f;
constexpr uint32_t kKeyColour = 0xFFFFFFFF;

int ShownKeys()
{
    int n = 0;
    // With no key array the loop ends at once and the count is 0.
    for (int i = 0; g_pVirtualKeys && i < g_NumSoftwareKeys; ++i)
        n += (g_pVirtualKeys[i].flags & kVirtualKeyShown) != 0;
    return n;
}

void Put(SVertexTex& v, float x, float y) { v = {x, y, kKeyDepth, kKeyColour, 0.0f, 0.0f}; }

}  // namespace

void VirtualKey_GuiToScreen(float gx, float gy, float* sx, float* sy)
{
    float dw = float(g_DeviceWidth), dh = float(g_DeviceHeight);
    // A negative GUI size stands for the device size; a size of 0 skips the division below and
    // gives the offset.
    float gw = g_GUI_Width < 0 ? dw : float(g_GUI_Width), gh = g_GUI_Height < 0 ? dh : float(g_GUI_Height);
    int left = 0, top = 0, right = 0, bottom = 0;
    Get_FullScreenOffset(&left, &top, &right, &bottom);
    // Left and top serve as margins on both sides: device width 1920, left 240 and GUI width 960
    // take gx 480 to 0.5 * 1440 + 240 = 960.
    float ox = float(left), oy = float(top);
    *sx = gw != 0 ? gx / gw * (dw - 2 * ox) + ox : ox;
    *sy = gh != 0 ? gy / gh * (dh - 2 * oy) + oy : oy;
}

void IO_Render()
{
    int shown = ShownKeys();
    if (shown == 0 || !g_GraphicsInitialised || g_DeviceWidth <= 0 || g_DeviceHeight <= 0) return;
    // The keys are drawn in screen pixels over whatever the frame's view left set up.
    float view[16], projection[16];
    Graphics::GetMatrix(eMatrix_View, view);
    Graphics::GetMatrix(eMatrix_Projection, projection);
    int px = old_view_port_x, py = old_view_port_y, pw = old_view_port_w, ph = old_view_port_h;
    float ax = g_ViewAreaX, ay = g_ViewAreaY, aw = g_ViewAreaW, ah = g_ViewAreaH, aa = g_ViewAreaA;
    Graphics::SetViewPort(0, 0, g_DeviceWidth, g_DeviceHeight);
    GR_D3D_Set_View_Area(0, 0, float(g_DeviceWidth), float(g_DeviceHeight), 0);
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutTexture, 6 * shown));
    // A failed allocation skips the drawing but still runs the restore below.
    for (int i = 0; v && i < g_NumSoftwareKeys; ++i) {
        const SVirtualKeyDef& k = g_pVirtualKeys[i];
        if (!(k.flags & kVirtualKeyShown)) continue;
        float l, t, r, b;
        VirtualKey_GuiToScreen(float(k.x), float(k.y), &l, &t);
        VirtualKey_GuiToScreen(float(k.right), float(k.bottom), &r, &b);
        Put(v[0], l, t);
        Put(v[1], r, t);
        Put(v[2], r, b);
        Put(v[3], r, b);
        Put(v[4], l, b);
        Put(v[5], l, t);
        v += 6;
    }
    // Flushed before the restore, so the batch is drawn with the full-device view.
    Graphics::Flush();
    SetViewExtents(ax, ay, aw, ah, aa);
    g_ViewAreaX = ax, g_ViewAreaY = ay, g_ViewAreaW = aw, g_ViewAreaH = ah, g_ViewAreaA = aa;
    Graphics::SetMatrices(nullptr, view, projection);
    if (pw > 0 && ph > 0) Graphics::SetViewPort(px, py, pw, ph);
}
