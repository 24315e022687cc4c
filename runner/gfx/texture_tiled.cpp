// Tiling: a bare slot steps in whole pixels over a region and writes one fan per tile; a page
// entry steps over the room the view covers and writes its quads in large blocks.
#include "runner/gfx/texture_tiled.h"

#include <cmath>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"

// Null until set, so callers must test the pointer before calling through it.
bool (*g_pfnTileCamera3D)() = nullptr;

namespace {

// Null unless the slot exists, is in use and holds a texture, so both drawing functions have one
// test to make before they read the slot.
TextureSlot* LiveTiledSlot(int id)
{
    TextureSlot* s = GR_Texture_Get(id);
    return s && s->inUse && s->texture ? s : nullptr;
}

// Replaces the top byte of the colour with the alpha scaled to 0..255 and keeps the low 24 bits.
// An alpha of 0.25 gives 63.75, stored as 64; 1.5 is held at 255.
uint32_t NearestAlphaColour(uint32_t colour, float alpha)
{
    float a = std::nearbyint(alpha * 255.0f);
    a = a < 0.0f ? 0.0f : a > 255.0f ? 255.0f : a;
    return (colour & 0xFFFFFFu) | uint32_t(a) << 24;
}

// The starts of the tiles along one axis: every step from the first whose far end reaches the
// region's start while the start lies before the region's end; one start at p when not tiled.
struct Steps {
    int first = 0, count = 0, step = 0;
};

// Works in doubles and turns to int only after range checks. With p = 10, step = 32 and a region
// from 100 to 300, the remainder becomes -22, three steps move it to 74 (whose far end is 106),
// and ceil(226 / 32) = 8 tiles follow, the last starting at 298. The step must be at least 1.
Steps AxisSteps(int p, int step, bool tiled, float regionStart, float regionSize)
{
    Steps s;
    s.step = step;
    const double end = double(regionStart) + double(regionSize);
    if (!tiled) {
        s.first = p;
        s.count = double(p) < end ? 1 : 0;
        return s;
    }
    // The remainder takes the sign of p, so a positive one is moved back a step; r then lies above
    // -step and at most at 0.
    int r = p % step;
    if (r > 0) r -= step;
    // Skipped to the region's start in one move, so that a region far away costs nothing.
    double start = double(r);
    if (start + double(step) < double(regionStart))
        start += std::ceil((double(regionStart) - double(step) - start) / double(step)) * double(step);
    // Only rounding in the division above can leave the start one step short.
    if (start + double(step) < double(regionStart)) start += double(step);
    // Written as negated tests so that a NaN in the region also ends here, with a count of 0.
    if (!(start < end) || !(std::fabs(start) < 2147483647.0)) return s;
    double n = std::ceil((end - start) / double(step));
    s.first = int(start);
    // Compared as a double first: a huge n would not fit an int.
    s.count = n > double(kMaxTilesPerDraw) ? int(kMaxTilesPerDraw) : int(n);
    return s;
}

}  // namespace

bool GR_Texture_Draw_Tiled(int id, float xo, float yo, float x, float y, float xs, float ys, bool htile, bool vtile,
                           float regionLeft, float regionTop, float regionW, float regionH, uint32_t colour,
                           float alpha)
{
    TextureSlot* s = LiveTiledSlot(id);
    if (!s) return false;
    const float fw = float(s->width) * xs, fh = float(s->height) * ys;
    // A tile under one pixel would truncate to a step of 0, and AxisSteps divides by the step. NaN
    // and negative scales fail here too.
    if (!(fw >= 1.0f && fh >= 1.0f && fw < 2147483647.0f && fh < 2147483647.0f)) return false;
    // Only the step is truncated, not the quad: a 10 pixel slot at scale 1.25 draws 12.5 wide
    // every 12 pixels.
    const int tw = int(fw), th = int(fh);
    const float px = std::nearbyint(x), py = std::nearbyint(y);
    // Keeps the casts to int below within range.
    if (!(std::fabs(px) < 2147483647.0f && std::fabs(py) < 2147483647.0f)) return true;
    const Steps cols = AxisSteps(int(px), tw, htile, regionLeft, regionW);
    const Steps rows = AxisSteps(int(py), th, vtile, regionTop, regionH);
    if (cols.count == 0 || rows.count == 0) return true;
    // Each axis may hold the full limit by itself, so the product needs its own cap, counted down
    // per tile.
    int64_t budget = kMaxTilesPerDraw;
    const uint32_t c = NearestAlphaColour(colour, alpha);
    // An image 100 pixels wide whose coordinates span 128 ends at u = 0.78125.
    const float u1 = float(s->width) * s->uPerPixel, v1 = float(s->height) * s->vPerPixel;
    for (int r = 0; r < rows.count && budget > 0; ++r) {
        // Worked out from the row number instead of added up, so rounding errors do not grow from
        // tile to tile.
        const float top = float(rows.first) + float(r) * float(th) - yo * ys;
        for (int k = 0; k < cols.count && budget > 0; ++k, --budget) {
            const float left = float(cols.first) + float(k) * float(tw) - xo * xs;
            auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleFan, s->texture, kLayoutTexture, 4));
            v[0] = SVertexTex{left, top, GR_Depth, c, 0, 0};
            v[1] = SVertexTex{left + fw, top, GR_Depth, c, u1, 0};
            v[2] = SVertexTex{left + fw, top + fh, GR_Depth, c, u1, v1};
            v[3] = SVertexTex{left, top + fh, GR_Depth, c, 0, v1};
        }
    }
    return true;
}

bool GR_Texture_Draw_Tiled(VXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, bool htile,
                           bool vtile, float, float, float, float, uint32_t colour, float alpha)
{
    TextureSlot* s = e ? LiveTiledSlot(int(e->tp)) : nullptr;
    if (!s) return false;
    if (xs < 1e-4f || ys < 1e-4f) return false;
    // Must come before the test below, which then sends a 3D view to the single draw.
    if (g_pfnTileCamera3D && g_pfnTileCamera3D()) htile = vtile = false;
    if (!htile && !vtile) return GR_Texture_Draw(e, xo, yo, x, y, xs, ys, 0, colour, alpha);
    const float tw = float(e->originalWidth) * xs, th = float(e->originalHeight) * ys;
    // An entry without an untrimmed size has nothing to step by.
    if (!(tw > 0.0f && th > 0.0f)) return true;
    const float left = float(g_roomExtents[0]), top = float(g_roomExtents[1]);
    const float right = float(g_roomExtents[2]), bottom = float(g_roomExtents[3]);
    // An axis that is not tiled keeps a span of exactly one tile, which the division below turns
    // into a count of 1.
    float x0 = x, spanX = tw, y0 = y, spanY = th;
    if (htile) {
        // fmod lies between -tw and tw, so the start falls less than two tiles before the left
        // edge. With x = 10, left = 100 and tw = 64: -26 + 100 - 64 = 10.
        x0 = std::fmod(x - left, tw) + left - tw;
        // The two extra tiles make up for that early start. With right = 420 the span is 511,
        // giving 7 tiles from 10 to 458.
        spanX = ((right - left + tw - 1.0f) / tw + 2.0f) * tw;
    }
    if (vtile) {
        y0 = std::fmod(y - top, th) + top - th;
        spanY = ((bottom - top + th - 1.0f) / th + 2.0f) * th;
    }
    const double colsD = std::trunc(double(spanX) / double(tw)), rowsD = std::trunc(double(spanY) / double(th));
    if (!(colsD >= 1.0 && rowsD >= 1.0)) return true;
    // Both counts are capped before they are multiplied, so the product fits 64 bits. Where the
    // total is cut as well, the last tiles in row order are dropped.
    const int64_t cols = colsD > double(kMaxTilesPerDraw) ? kMaxTilesPerDraw : int64_t(colsD);
    const int64_t rows = rowsD > double(kMaxTilesPerDraw) ? kMaxTilesPerDraw : int64_t(rowsD);
    int64_t total = cols * rows;
    if (total > kMaxTilesPerDraw) total = kMaxTilesPerDraw;

    const uint32_t* c = Graphics::GetColourArray(colour, alpha);
    const float u0 = float(e->x) * s->uPerPixel, v0 = float(e->y) * s->vPerPixel;
    const float u1 = float(e->x + e->w) * s->uPerPixel, v1 = float(e->y + e->h) * s->vPerPixel;
    // The quad has the trimmed size while the steps use the untrimmed one, so the trimmed margins
    // stay as gaps between images.
    const float qw = float(e->cropWidth) * xs, qh = float(e->cropHeight) * ys;
    const float ox = x0 + float(e->xOffset) * xs, oy = y0 + float(e->yOffset) * ys;
    // Six vertices make a quad, and rounding down keeps a quad from being split: room for 1000
    // vertices gives 166 quads.
    const int64_t perBlock = Graphics::GetMaxDynamicVertexCount() / 6;
    int64_t done = 0;
    while (done < total) {
        const int64_t n = total - done < perBlock ? total - done : perBlock;
        auto* v =
            static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, s->texture, kLayoutTexture, int(n * 6)));
        for (int64_t q = 0; q < n; ++q, ++done, v += 6) {
            // Taken from the running number, so a block may end in the middle of a row: with 7
            // columns, tile 9 is row 1, column 2.
            const int64_t r = done / cols, k = done % cols;
            const float l = ox + float(k) * tw, t = oy + float(r) * th;
            // Bottom-left, top-left, top-right, top-right, bottom-right, bottom-left.
            v[0] = SVertexTex{l, t + qh, GR_Depth, c[0], u0, v1};
            v[1] = SVertexTex{l, t, GR_Depth, c[1], u0, v0};
            v[2] = SVertexTex{l + qw, t, GR_Depth, c[2], u1, v0};
            v[3] = SVertexTex{l + qw, t, GR_Depth, c[2], u1, v0};
            v[4] = SVertexTex{l + qw, t + qh, GR_Depth, c[3], u1, v1};
            v[5] = SVertexTex{l, t + qh, GR_Depth, c[0], u0, v1};
        }
    }
    return true;
}
