/*
 * Turns the 2D view into matrices and culling rectangles, sets the GL viewport, and reads window
 * pixels back. GR_D3D_Set_View_Area records the view, derives the room rectangle from it and hands
 * the matrices on; UpdateTransRoomExtents later carries that rectangle back through the world
 * matrix, and only while the dirty flag is set. Coordinates count from the top here and are turned
 * over just before they reach GL, which counts from the bottom.
 */
#include "runner/gfx/gl/frame.h"

#include <cmath>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/display.h"

bool g_GraphicsInitialised = false;
int old_view_port_x = 0, old_view_port_y = 0, old_view_port_w = 0, old_view_port_h = 0;
float g_ViewAreaX = 0, g_ViewAreaY = 0, g_ViewAreaW = 0, g_ViewAreaH = 0, g_ViewAreaA = 0;
int g_roomExtents[4] = {};
int g_transRoomExtents[4] = {};
bool g_transRoomExtentsDirty = true;

void DirtyRoomExtents() { g_transRoomExtentsDirty = true; }

void SetViewExtents(float x, float y, float w, float h, float angle)
{
    if (std::fabs(angle) < 0.001f) {
        // Widened by almost a pixel each way so that truncation never cuts off a partly seen one.
        g_roomExtents[0] = int(x - 0.999f);
        g_roomExtents[1] = int(y - 0.999f);
        // With x = 10.5 and w = 100 the left edge becomes int(9.501) = 9 and the right edge
        // int(111.499) = 111.
        g_roomExtents[2] = int(x + w + 0.999f);
        g_roomExtents[3] = int(y + h + 0.999f);
        return;
    }
    float a = angle * kDegToRad;
    float s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    // Size of the upright box around the turned view, which keeps its centre. A 200 x 100 view at
    // (0, 0) turned by 90 degrees gives about 100 x 200, so it spans about (50, -50) to (150,
    // 150).
    float bw = s * h + c * w, bh = c * h + s * w;
    g_roomExtents[0] = int(x + (w - bw) / 2);
    g_roomExtents[1] = int(y + (h - bh) / 2);
    g_roomExtents[2] = int(x + (w + bw) / 2);
    g_roomExtents[3] = int(y + (h + bh) / 2);
}

void UpdateTransRoomExtents()
{
    if (!g_transRoomExtentsDirty) return;
    vxMatrix m = m_CurrentMatrix[eMatrix_World];
    m.Invert();
    const float xs[2] = {float(g_roomExtents[0]), float(g_roomExtents[2])};
    const float ys[2] = {float(g_roomExtents[1]), float(g_roomExtents[3])};
    int lo[2] = {0, 0}, hi[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks left or right, the high bit top or bottom: i = 2 is the bottom
        // left corner.
        float x = xs[i & 1], y = ys[i >> 1];
        int tx = int(m[0] * x + m[4] * y + m[12]);
        int ty = int(m[1] * x + m[5] * y + m[13]);
        // The first corner seeds the bounds; starting from the zeros would pull the origin into
        // the box.
        if (i == 0 || tx < lo[0]) lo[0] = tx;
        if (i == 0 || tx > hi[0]) hi[0] = tx;
        if (i == 0 || ty < lo[1]) lo[1] = ty;
        if (i == 0 || ty > hi[1]) hi[1] = ty;
    }
    g_transRoomExtents[0] = lo[0];
    g_transRoomExtents[1] = lo[1];
    g_transRoomExtents[2] = hi[0];
    g_transRoomExtents[3] = hi[1];
    g_transRoomExtentsDirty = false;
}

void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle)
{
    g_ViewAreaX = x, g_ViewAreaY = y, g_ViewAreaW = w, g_ViewAreaH = h, g_ViewAreaA = angle;
    SetViewExtents(x, y, w, h, angle);
    float cx = x + w / 2, cy = y + h / 2, a = -angle * kDegToRad;
    vxVector3 eye{cx, cy, -16000.0f}, at{cx, cy, 0.0f}, up{std::sin(a), std::cos(a), 0.0f};
    vxMatrix view, projection;
    vxMatrix::LookAtLH(&view, &eye, &at, &up);
    // A height of -h, when g_RenderTargetActive is 1, makes y grow downwards; -1 there turns the
    // picture over. The eye stands 16000 in front of depth 0, about the middle of the 1 to 32000
    // range.
    vxMatrix::OrthoLH(&projection, w, -h * float(g_RenderTargetActive), 1.0f, 32000.0f);
    Graphics::SetMatrices(nullptr, view.m, projection.m);
}

namespace Graphics {

void SetViewPort(int x, int y, int w, int h)
{
    old_view_port_x = x, old_view_port_y = y, old_view_port_w = w, old_view_port_h = h;
    // In a window 600 high, y = 10 with h = 100 becomes 490. The saved y above stays counted from
    // the top.
    if (g_RenderTargetActive == 1) y = g_DeviceHeight - y - h;
    g_GL.Enable(GL_SCISSOR_TEST);
    g_GL.Viewport(x, y, w, h);
    // GL clears ignore the viewport but obey the scissor box, so this also confines them to the
    // same rectangle.
    g_GL.Scissor(x, y, w, h);
}

uint8_t* GrabScreenRect(int, int, int x, int y, int* w, int* h)
{
    // Sizes may be known before a context is: without graphics there is nothing to read.
    if (!g_GraphicsInitialised || *w <= 0 || *h <= 0) return nullptr;
    // Draws still batched must reach GL first, or they would be absent from the pixels read.
    Flush();
    size_t row = size_t(*w) * 4;
    auto* scratch = static_cast<uint8_t*>(MemoryManager::Alloc(row * size_t(*h), __FILE__, __LINE__, true));
    auto* out = static_cast<uint8_t*>(MemoryManager::Alloc(row * size_t(*h), __FILE__, __LINE__, true));
    GLViewColour_BeforeRead();
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_GL.ReadPixels(x, g_DeviceHeight - y - *h, *w, *h, GL_RGBA, GL_UNSIGNED_BYTE, scratch);
    // GL hands rows bottom first; callers want the image as it is seen.
    for (int r = 0; r < *h; ++r) std::memcpy(out + size_t(r) * row, scratch + size_t(*h - 1 - r) * row, row);
    MemoryManager::Free(scratch);
    return out;
}

}  // namespace Graphics

uint8_t* GR_D3D_Screenshot_Part(int x, int y, int* w, int* h)
{
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Clamped to what is grabbed: a room larger than the window must not send the read past
    // the framebuffer's edge.
    if (*w > g_DeviceWidth - x) *w = g_DeviceWidth - x;
    if (*h > g_DeviceHeight - y) *h = g_DeviceHeight - y;
    // Also catches a start beyond the right or bottom edge, where the clamping leaves a negative
    // size.
    if (*w <= 0 || *h <= 0) return nullptr;
    return Graphics::GrabScreenRect(0, 0, x, y, w, h);
}
