/*
 * Copies blocks of pixels out of textures, uploads blocks into them and draws one texture into
 * another's framebuffer. Queued drawing is flushed before the GPU is touched, so reads see it and
 * writes come after it. Rectangles for reading and uploading are clipped to the image, and the
 * framebuffer binding is put back after being borrowed.
 */
#include <cstring>

#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/pixels.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"

namespace {

// Half-open: x1 and y1 lie one past the last pixel.
struct Rect {
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Without overlap the edges come out crossed, which Empty reports: x = 20, w = 5 in a width of 8
// gives 20 to 8.
Rect Inside(int x, int y, int w, int h, int width, int height)
{
    return {x < 0 ? 0 : x, y < 0 ? 0 : y, x + w > width ? width : x + w, y + h > height ? height : y + h};
}

// The caller owns the block. Zeroing it makes pixels outside the image transparent, because the
// readers fill in only the overlap.
uint8_t* ZeroBlock(int w, int h)
{
    size_t n = size_t(w) * size_t(h) * 4;
    auto* out = static_cast<uint8_t*>(MemoryManager::Alloc(n, __FILE__, __LINE__, true));
    std::memset(out, 0, n);
    return out;
}

// The rectangle of an image of width x height, rows of width * 4 bytes; outside is transparent.
uint8_t* CopyOut(const uint8_t* image, int width, int height, int x, int y, int w, int h)
{
    uint8_t* out = ZeroBlock(w, h);
    Rect r = Inside(x, y, w, h, width, height);
    // At x = -3 the copy starts in column 3 of the output row. Emptiness is tested first, as
    // crossed edges would make the byte count wrap.
    for (int row = r.y0; !r.Empty() && row < r.y1; ++row)
        std::memcpy(out + (size_t(row - y) * size_t(w) + size_t(r.x0 - x)) * 4,
                    image + (size_t(row) * size_t(width) + size_t(r.x0)) * 4, size_t(r.x1 - r.x0) * 4);
    return out;
}

// The part of the rectangle inside the framebuffer bound now, read back into a block of w x h.
uint8_t* ReadBound(int width, int height, int x, int y, int w, int h)
{
    uint8_t* out = ZeroBlock(w, h);
    Rect r = Inside(x, y, w, h, width, height);
    if (r.Empty()) return out;
    int rw = r.x1 - r.x0, rh = r.y1 - r.y0;
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 4);
    if (rw == w && rh == h) {
        g_GL.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
        return out;
    }
    // ReadPixels leaves values outside the framebuffer undefined, so only the overlap is read,
    // tightly packed, then spread to its places in the block.
    auto* part = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(rw) * size_t(rh) * 4, __FILE__, __LINE__, false));
    g_GL.ReadPixels(r.x0, r.y0, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE, part);
    for (int row = 0; row < rh; ++row)
        std::memcpy(out + (size_t(r.y0 - y + row) * size_t(w) + size_t(r.x0 - x)) * 4,
                    part + size_t(row) * size_t(rw) * 4, size_t(rw) * 4);
    MemoryManager::Free(part);
    return out;
}

}  // namespace

namespace Graphics {

uint8_t* Texture_GrabRect(Texture* t, int x, int y, int w, int h)
{
    if (!t || w <= 0 || h <= 0) return nullptr;
    bool surface = t->framebuffer > 0;
    // A surface skips this branch and is read from the GPU. When no CPU data comes back, the GPU
    // path below is tried.
    if (!surface && (g_TextureScale != 1 || t->glName == kNoGLName)) {
        bool decoded = false;
        int iw = 0, ih = 0;
        const uint8_t* p = GetCPUSideTextureData(t, &decoded, &iw, &ih);
        if (p) {
            uint8_t* out = CopyOut(p, iw, ih, x, y, w, h);
            // Freed after the copy, and only when this call had the image decoded.
            if (decoded) FreePNGFile();
            return out;
        }
    }
    if (t->glName == kNoGLName || t->glName == 0 || !g_GraphicsInitialised) return nullptr;
    Flush();
    g_GL.Finish();
    GLuint scratch = 0;
    g_GL.GenFramebuffersEXT(1, &scratch);
    // Attaching the texture to a temporary framebuffer lets ReadPixels reach textures that have
    // none of their own.
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, scratch);
    g_GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, t->glName, 0);
    uint8_t* out = ReadBound(t->width, t->height, x, y, w, h);
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    g_GL.DeleteFramebuffersEXT(1, &scratch);
    DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
    return out;
}

void Surface_SetRect(const uint8_t* pixels, Texture* t, int x, int y, int w, int h)
{
    if (!pixels || !t || w <= 0 || h <= 0 || t->glName == kNoGLName || t->glName == 0 || !g_GraphicsInitialised) return;
    Flush();
    // Visible size after the cut: in a texture 100 wide, x = 90 and w = 20 leave 10 columns, x =
    // -5 and w = 20 leave 15.
    int vw = x + w > t->width ? t->width - (x > 0 ? x : 0) : w + (x < 0 ? x : 0);
    int vh = y + h > t->height ? t->height - (y > 0 ? y : 0) : h + (y < 0 ? y : 0);
    if (vw <= 0 || vh <= 0) return;
    // The new pixels may hold any alpha, so an earlier classification no longer applies; quad
    // culling relies on it.
    t->alphaKind = kAlphaMixed;
    GLViewColour_BeforeTextureChange(t->glName);
    g_GL.BindTexture(GL_TEXTURE_2D, t->glName);
    // The bind above went straight to GL, past the drawing batch.
    SetLastTextureDirty();
    g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (x >= 0 && y >= 0 && vw == w && vh == h) {
        g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // Cut at an edge: row by row, each taking the columns that fall inside (the source stride
    // stays the whole row).
    int x0 = x > 0 ? x : 0, y0 = y > 0 ? y : 0;
    for (int r = 0; r < vh; ++r) {
        // At x = -5, y = -2 the first row sent is source row 2, from its column 5.
        const uint8_t* src = pixels + (size_t(y0 - y + r) * size_t(w) + size_t(x0 - x)) * 4;
        g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, x0, y0 + r, vw, 1, GL_RGBA, GL_UNSIGNED_BYTE, src);
    }
}

void SurfaceCopy(Texture* dst, int x, int y, Texture* src, int xs, int ys, int ws, int hs)
{
    // A texture cannot be sampled while it is being drawn into, and the source size is a divisor
    // below.
    if (!dst || !src || dst == src || !g_GraphicsInitialised || src->width <= 0 || src->height <= 0) return;
    Flush();
    if (dst->glName == kNoGLName) PrefetchTexture(dst);
    if (dst->framebuffer <= 0) _SetupRenderTargetFBO(dst, dst->width, dst->height);
    // Gives up before any matrix or viewport has changed.
    if (dst->framebuffer <= 0) return;
    dst->alphaKind = kAlphaMixed;
    vxMatrix view, projection, world;
    GetMatrix(eMatrix_View, view.m);
    GetMatrix(eMatrix_Projection, projection.m);
    GetMatrix(eMatrix_World, world.m);
    DBG_BIND_FRAMEBUFFER(dst->framebuffer);
    // A surface is drawn y downwards: the projection is built as for a target, then the flag
    // goes back so that the rest of the frame keeps its own.
    int active = g_RenderTargetActive;
    g_RenderTargetActive = -1;
    GR_3D_Projection_Ortho(0, 0, float(dst->width), float(dst->height), 0);
    g_GL.Viewport(0, 0, dst->width, dst->height);
    g_GL.Scissor(0, 0, dst->width, dst->height);
    g_RenderTargetActive = active;
    // Turns texels into 0 to 1 coordinates: xs = 16, ws = 32 in a width of 64 gives 0.25 to 0.75.
    float fx = float(x), fy = float(y), rw = 1.0f / float(src->width), rh = 1.0f / float(src->height);
    const float px[4] = {fx, fx + float(ws), fx + float(ws), fx};
    const float py[4] = {fy, fy, fy + float(hs), fy + float(hs)};
    DrawIt_Color(src, px, py, float(xs) * rw, float(ys) * rh, float(xs + ws) * rw, float(ys + hs) * rh, 0xFFFFFFFFu,
                 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // The quad must be drawn before the matrices and framebuffer go back, or it would land in the
    // wrong target.
    Flush();
    SetMatrices(world.m, view.m, projection.m);
    SetViewPort(old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h);
    DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
}

}  // namespace Graphics
