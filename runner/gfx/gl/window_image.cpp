#include "runner/gfx/gl/window_image.h"

#include <cstring>
#include <vector>

#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/view_colour.h"

namespace {

bool Has(GLenum name, const char* part)
{
    const char* text = reinterpret_cast<const char*>(g_GL.GetString(name));
    return text && std::strstr(text, part);
}

// Rows of the framebuffer's rectangle (x, y, w, h), its top row first, into pixels `pitch` bytes
// apart. GL reads the bottom row first: the driver turns them over where it can, else the rows
// come through a buffer of their own.
void ReadRowsTopFirst(GLuint framebuffer, int x, int y, int w, int h, uint8_t* pixels, int pitch)
{
    g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebuffer);
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 4);
    if (Has(GL_EXTENSIONS, "GL_MESA_pack_invert") && pitch % 4 == 0) {
        g_GL.PixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
        g_GL.PixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
        g_GL.ReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        g_GL.PixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
        g_GL.PixelStorei(GL_PACK_ROW_LENGTH, 0);
        return;
    }
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    g_GL.ReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    for (int r = 0; r < h; ++r)
        std::memcpy(pixels + size_t(r) * size_t(pitch), rows.data() + size_t(h - 1 - r) * size_t(w) * 4, size_t(w) * 4);
}

// Where pixel i of n along one side takes its texel from, for a copy of `texels` texels onto the
// pixels from `d0` to `d1` (running backwards when d1 < d0) over all n: the index of the texel
// whose span holds the pixel's centre. False unless each texel spans the same whole number of
// pixels, where the centre lies well inside its texel and the index is exact.
bool TexelOfPixel(int texels, int d0, int d1, int n, std::vector<int>* out)
{
    const int span = d1 > d0 ? d1 - d0 : d0 - d1;
    if (texels <= 0 || span != n || span % texels != 0) return false;
    const int repeat = span / texels;
    out->resize(size_t(n));
    for (int i = 0; i < n; ++i) (*out)[size_t(i)] = (d1 > d0 ? i - d0 : d0 - 1 - i) / repeat;
    return true;
}

// The surface's texels repeated into the image; false when the copy is not one of whole numbers
// of pixels a texel, and the caller reads the target instead.
bool RepeatSurface(GLuint framebuffer, const int src[4], const int dst[4], int w, int h, uint8_t* pixels, int pitch)
{
    if (src[2] <= src[0] || src[3] <= src[1]) return false;
    const int tw = src[2] - src[0], th = src[3] - src[1];
    // Kept from frame to frame: the present is the main thread's, once a frame.
    static std::vector<int> column, row;
    static std::vector<uint32_t> texels;
    if (!TexelOfPixel(tw, dst[0], dst[2], w, &column) || !TexelOfPixel(th, dst[1], dst[3], h, &row)) return false;
    texels.resize(size_t(tw) * size_t(th));
    g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebuffer);
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 4);
    g_GL.ReadPixels(src[0], src[1], tw, th, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    int last = -1;
    for (int r = 0; r < h; ++r) {
        // Image rows run from the top, GL's from the bottom.
        const int texelRow = row[size_t(h - 1 - r)];
        uint8_t* out = pixels + size_t(r) * size_t(pitch);
        if (texelRow == last) {
            std::memcpy(out, out - pitch, size_t(w) * 4);
            continue;
        }
        const uint32_t* in = texels.data() + size_t(texelRow) * size_t(tw);
        uint32_t* o = reinterpret_cast<uint32_t*>(out);
        for (int x = 0; x < w; ++x) o[x] = in[column[size_t(x)]];
        last = texelRow;
    }
    return true;
}

}  // namespace

bool GLWindowImage_RasterisesOnCpu()
{
    if (!GL_Loaded() || !g_GL.GetString) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (Has(GL_RENDERER, name)) return true;
    return false;
}

bool GLWindowImage_Read(unsigned target, int w, int h, uint8_t* pixels, int pitch)
{
    if (!GL_Loaded() || !g_GL.ReadPixels || !target || w <= 0 || h <= 0 || !pixels || pitch < w * 4 || pitch % 4)
        return false;
    unsigned from = target;
    int src[4], dst[4];
    // The image is written whole each frame: nothing is left for the window to hold.
    GLViewColour_PresentFrom(target, w, h, false, &from, src, dst);
    if (from == target || !RepeatSurface(GLuint(from), src, dst, w, h, pixels, pitch)) {
        // Whatever the target waits for is copied in first.
        g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, target);
        GLViewColour_BeforeRead();
        ReadRowsTopFirst(GLuint(target), 0, 0, w, h, pixels, pitch);
    }
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(g_CurrentFrameBuffer));
    return true;
}
