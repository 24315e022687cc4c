// Tiling a texture: a page entry across the visible room in large vertex blocks, a bare slot
// across a region one fan per tile.
#include <cmath>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"

bool (*g_TilingOffHook)() = nullptr;

namespace {

TextureSlot* Live(int id)
{
    TextureSlot* s = GR_Texture_Get(id);
    return s && s->inUse && s->texture ? s : nullptr;
}

// The start and span of the tiles along one axis of the visible room: from the tile just
// before the room's edge, far enough to cover it whatever the offset.
void Axis(bool tiled, float pos, float lo, float hi, float step, float* start, float* span)
{
    if (!tiled) {
        *start = pos;
        *span = step;
        return;
    }
    *start = std::fmod(pos - lo, step) + lo - step;
    *span = ((hi - lo + step - 1.0f) / step + 2.0f) * step;
}

// Starts of the slot tiles along one axis: every step from the first whose end reaches the
// region's start, while they begin inside the region.
template <typename F>
void SlotAxis(bool tiled, int pos, int step, float regionStart, float regionSize, F each)
{
    float end = regionStart + regionSize;
    if (!tiled) {
        if (float(pos) < end) each(pos);
        return;
    }
    int r = pos % step;
    if (r > 0) r -= step;
    int first = r;
    while (float(first + step) < regionStart) first += step;
    for (int p = first; float(p) < end; p += step) each(p);
}

uint32_t RoundedColour(uint32_t colour, float alpha)
{
    float a = std::nearbyint(alpha * 255.0f);
    uint32_t byte = a < 0.0f ? 0u : a > 255.0f ? 255u : uint32_t(a);
    return (colour & 0xFFFFFFu) | byte << 24;
}

}  // namespace

bool GR_Texture_Draw_Tiled(VXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, bool htile,
                           bool vtile, float, float, float, float, uint32_t colour, float alpha)
{
    TextureSlot* s = e ? Live(int(e->tp)) : nullptr;
    if (!s) return false;
    if (xs < 1e-4f || ys < 1e-4f) return false;
    if (g_TilingOffHook && g_TilingOffHook()) htile = vtile = false;
    if (!htile && !vtile) return GR_Texture_Draw(e, xo, yo, x, y, xs, ys, 0, colour, alpha);
    float tw = float(e->originalWidth) * xs, th = float(e->originalHeight) * ys;
    if (tw <= 0 || th <= 0) return false;
    float x0, spanX, y0, spanY;
    Axis(htile, x, float(g_roomExtents[0]), float(g_roomExtents[2]), tw, &x0, &spanX);
    Axis(vtile, y, float(g_roomExtents[1]), float(g_roomExtents[3]), th, &y0, &spanY);
    int cols = int(spanX / tw), rows = int(spanY / th);
    if (cols <= 0 || rows <= 0) return false;

    const uint32_t* c = Graphics::GetColourArray(colour, alpha);
    const uint32_t cc[6] = {c[0], c[1], c[2], c[2], c[3], c[0]};
    float u0 = float(e->x) * s->uPerPixel, v0 = float(e->y) * s->vPerPixel;
    float u1 = float(e->x + e->w) * s->uPerPixel, v1 = float(e->y + e->h) * s->vPerPixel;
    const float us[6] = {u0, u0, u1, u1, u1, u0}, vs[6] = {v1, v0, v0, v0, v1, v1};
    float qw = float(e->cropWidth) * xs, qh = float(e->cropHeight) * ys;
    float offX = float(e->xOffset) * xs, offY = float(e->yOffset) * ys;

    int limit = Graphics::GetMaxDynamicVertexCount();
    if (limit > 6) limit -= limit % 6;
    long total = long(rows) * long(cols) * 6;
    int quad = 0;
    while (total > 0) {
        int n = total < limit ? int(total) : limit;
        auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, s->texture, kLayoutTexture, n));
        if (!v) return false;
        for (int i = 0; i + 6 <= n; i += 6, ++quad) {
            int r = quad / cols, col = quad % cols;
            float left = x0 + offX + float(col) * tw, top = y0 + offY + float(r) * th;
            const float px[6] = {left, left, left + qw, left + qw, left + qw, left};
            const float py[6] = {top + qh, top, top, top, top + qh, top + qh};
            for (int k = 0; k < 6; ++k) v[i + k] = SVertexTex{px[k], py[k], GR_Depth, cc[k], us[k], vs[k]};
        }
        total -= n;
    }
    return true;
}

bool GR_Texture_Draw_Tiled(int id, float xo, float yo, float x, float y, float xs, float ys, bool htile, bool vtile,
                           float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                           float alpha)
{
    TextureSlot* s = Live(id);
    if (!s) return false;
    int tw = int(float(s->width) * xs), th = int(float(s->height) * ys);
    if (tw <= 0 || th <= 0) return false;
    int xi = int(std::lround(x)), yi = int(std::lround(y));
    uint32_t c = RoundedColour(colour, alpha);
    float w = float(s->width) * xs, h = float(s->height) * ys;
    float u1 = float(s->width) * s->uPerPixel, v1 = float(s->height) * s->vPerPixel;
    SlotAxis(vtile, yi, th, regionTop, regionHeight, [&](int row) {
        SlotAxis(htile, xi, tw, regionLeft, regionWidth, [&](int col) {
            float left = float(col) - xo * xs, top = float(row) - yo * ys;
            auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleFan, s->texture, kLayoutTexture, 4));
            if (!v) return;
            v[0] = SVertexTex{left, top, GR_Depth, c, 0, 0};
            v[1] = SVertexTex{left + w, top, GR_Depth, c, u1, 0};
            v[2] = SVertexTex{left + w, top + h, GR_Depth, c, u1, v1};
            v[3] = SVertexTex{left, top + h, GR_Depth, c, 0, v1};
        });
    });
    return true;
}
