// Nine-slice geometry and drawing. A layout with any tiled cell is built once per size, frame,
// sprite and settings change into a cache of triangles, then copied each draw with the position
// (or a turn) applied; an all-stretch layout is cheap enough to write straight into the batch.
#include <algorithm>
#include <cmath>

#include "runner/draw/nine_slice.h"
#include "runner/draw/sprite.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"

namespace {

// Turns Placement's angle from degrees into the radians std::cos and std::sin take; 90 becomes
// about 1.5708.
constexpr float kDegToRad = 3.1415927f / 180.0f;

// Where a frame's pixels are: its texture, the page position, the trim offset and trimmed size.
struct FrameSource {
    // Null means there is nothing to draw, because the texture does not exist. Callers test it
    // before building cells, since StretchCell and TileCell read the texture scale through it
    // without a check.
    TextureSlot* slot = nullptr;
    float pageX = 0, pageY = 0, xoff = 0, yoff = 0, cropW = 0, cropH = 0;
};

// Finds the pixels of one frame. A frame with a page entry takes its place, trim offset and
// trimmed size from that entry. A frame without one has a texture to itself, so the offsets stay 0
// and the size is that of the whole sprite.
FrameSource SourceOf(const CSprite* s, int frame)
{
    FrameSource f;
    if (VXTPageEntry* e = s->GetTPE(frame)) {
        if (!GR_Texture_Exists(e->tp)) return f;
        f.slot = GR_Texture_Get(e->tp);
        f.pageX = e->x, f.pageY = e->y, f.xoff = e->xOffset, f.yoff = e->yOffset;
        f.cropW = e->cropWidth, f.cropH = e->cropHeight;
        return f;
    }
    const int id = s->GetTextureID(frame);
    if (!GR_Texture_Exists(id)) return f;
    f.slot = GR_Texture_Get(id);
    f.cropW = float(s->m_width), f.cropH = float(s->m_height);
    return f;
}

// The cell grid's mode of each cell, row by row.
int CellMode(const CNineSliceData& n, int row, int col)
{
    static const int kCell[3][3] = {
        {-1, NINESLICE_TOP, -1}, {NINESLICE_LEFT, NINESLICE_CENTRE, NINESLICE_RIGHT}, {-1, NINESLICE_BOTTOM, -1}};
    const int which = kCell[row][col];
    return which < 0 ? NINESLICE_STRETCH : n.m_tileMode[which];
}

// The quads of a layout, made into triangles with the winding the mirroring asks for.
struct QuadSink {
    // Factors of 1 or -1 on positions only. Texture coordinates are left alone, so a negative sign
    // mirrors the picture about the layout's zero edge.
    float signX, signY;
    // Set when exactly one axis is mirrored. One mirror turns the winding round, while two
    // together amount to a half turn and keep it, so only the single case needs the vertices in
    // reverse order.
    bool reverse;
    virtual void Vertex(float x, float y, float u, float v) = 0;

    // Emits six vertices, two triangles sharing the diagonal from (xb, ya) to (xa, yb).
    // BatchSink's fixed reservation counts on six for each stretched cell.
    void Quad(float xa, float ya, float xb, float yb, float ua, float va, float ub, float vb)
    {
        xa *= signX, xb *= signX, ya *= signY, yb *= signY;
        if (!reverse) {
            Vertex(xa, ya, ua, va), Vertex(xb, ya, ub, va), Vertex(xa, yb, ua, vb);
            Vertex(xa, yb, ua, vb), Vertex(xb, ya, ub, va), Vertex(xb, yb, ub, vb);
        } else {
            Vertex(xa, yb, ua, vb), Vertex(xb, ya, ub, va), Vertex(xa, ya, ua, va);
            Vertex(xb, yb, ub, vb), Vertex(xb, ya, ub, va), Vertex(xa, yb, ua, vb);
        }
    }

protected:
    ~QuadSink() = default;
};

// One stretched cell, its source clamped into the trimmed rectangle.
void StretchCell(QuadSink& out, const FrameSource& f, float sx0, float sx1, float sy0, float sy1, float dx0, float dx1,
                 float dy0, float dy1)
{
    // An empty or inverted source range leaves here, which also keeps the divisions below away
    // from zero.
    if (f.yoff > sy1 || f.xoff > sx1 || sx0 >= sx1 || sy0 >= sy1) return;
    if (sx0 < f.xoff) {
        // With source 0 to 10, target 0 to 30 and xoff 4, the near edge moves to 0 + 30 * 4 / 10 =
        // 12, the place where source pixel 4 would have landed.
        dx0 += (dx1 - dx0) * (f.xoff - sx0) / (sx1 - sx0);
        sx0 = f.xoff;
        if (dx1 <= dx0) return;
    }
    if (sy0 < f.yoff) {
        dy0 += (dy1 - dy0) * (f.yoff - sy0) / (sy1 - sy0);
        sy0 = f.yoff;
        if (dy1 <= dy0) return;
    }
    // From here the source is counted from the trimmed rectangle's corner, the form that pageX and
    // pageY are added to.
    float lx0 = sx0 - f.xoff, lx1 = sx1 - f.xoff, ly0 = sy0 - f.yoff, ly1 = sy1 - f.yoff;
    if (lx0 > f.cropW || ly0 > f.cropH) return;
    if (lx1 > f.cropW) {
        // Carrying on with that example and cropW 3, the local range is 0 to 6 and the target 12
        // to 30, so the far edge becomes 12 + 18 * 3 / 6 = 21. Three pixels still cover nine
        // units.
        dx1 = dx0 + (dx1 - dx0) * (f.cropW - lx0) / (lx1 - lx0);
        lx1 = f.cropW;
        if (dx0 >= dx1) return;
    }
    if (ly1 > f.cropH) {
        dy1 = dy0 + (dy1 - dy0) * (f.cropH - ly0) / (ly1 - ly0);
        ly1 = f.cropH;
        if (dy0 >= dy1) return;
    }
    const float uScale = f.slot->uPerPixel, vScale = f.slot->vPerPixel;
    out.Quad(dx0, dy0, dx1, dy1, (lx0 + f.pageX) * uScale, (ly0 + f.pageY) * vScale, (lx1 + f.pageX) * uScale,
             (ly1 + f.pageY) * vScale);
}

// One axis of a tiled cell: the part of the tile the trimming leaves, in tile pixels, and the
// local source range it maps to.
struct TileAxis {
    // The first pair is measured from the tile's untrimmed edge and says where in the tile to
    // draw. The second is measured from the trimmed rectangle and says what to draw there.
    float skip, end, l0, l1;
    bool ok;
};

// For a source of 10 to 30 with off 14 and crop 10, skip is 4, l0 is 0 and l1 would be 16. Cutting
// l1 to 10 gives end = 4 + 16 * 10 / 16 = 14, so each tile shows source 0 to 10 at its pixels 4 to
// 14. The result stays not ok when trimming leaves nothing.
TileAxis TileRange(float s0, float s1, float off, float crop)
{
    TileAxis t{0, s1 - s0, 0, 0, false};
    const float size = s1 - s0;
    if (s0 < off) {
        t.skip = (off - s0) / size * size;
        s0 = off;
        if (t.skip >= size) return t;
    }
    t.l0 = s0 - off;
    if (t.l0 > crop) return t;
    t.l1 = s1 - off;
    if (t.l1 > crop) {
        t.end = t.skip + (size - t.skip) * (crop - t.l0) / (t.l1 - t.l0);
        t.l1 = crop;
        if (t.end <= t.skip) return t;
    }
    t.ok = true;
    return t;
}

// One tile's span along an axis: its near and far edge and texture coordinate at each, cut at
// the cell's far edge.
struct Span {
    float a, b, ta, tb;
};

// A flipped tile swaps its texture ends and also measures its blank margins from the other side.
// With size 20, skip 4 and end 14, the drawn part moves from 4..14 to 6..16.
Span TileSpan(float d0, float d1, int k, float size, const TileAxis& t, bool flip)
{
    // Tiles step by the untrimmed size, so trimmed margins remain as gaps between them.
    const float base = d0 + float(k) * size;
    Span s = flip ? Span{base + (size - t.end), base + (size - t.skip), t.l1, t.l0}
                  : Span{base + t.skip, base + t.end, t.l0, t.l1};
    // A tile from 30 to 50 in a cell ending at 45 keeps 15 of its 20 units, and its far texture
    // coordinate is cut by the same share. A tile whose drawn part starts beyond the cell ends up
    // with b below a, which TileCell skips.
    if (s.b > d1) {
        s.tb = s.ta + (s.tb - s.ta) * (d1 - s.a) / (s.b - s.a);
        s.b = d1;
    }
    return s;
}

// Tiles keep the source size instead of being scaled. A mode other than repeat or mirror that
// reaches this point places a single tile at the cell's near corner.
void TileCell(QuadSink& out, const FrameSource& f, int mode, float sx0, float sx1, float sy0, float sy1, float dx0,
              float dx1, float dy0, float dy1)
{
    if (f.yoff > sy1 || f.xoff > sx1 || sx0 >= sx1 || sy0 >= sy1) return;
    const float tw = sx1 - sx0, th = sy1 - sy0;
    const bool tiled = mode == NINESLICE_REPEAT || mode == NINESLICE_MIRROR;
    // Rounded up so that a part tile fills the remainder: 50 units of a 20 pixel tile need 3, and
    // TileSpan cuts the last to 10. A cell of no width gives 0 tiles.
    const int nx = tiled ? int(std::ceil((dx1 - dx0) / tw)) : 1;
    const int ny = tiled ? int(std::ceil((dy1 - dy0) / th)) : 1;
    const TileAxis ax = TileRange(sx0, sx1, f.xoff, f.cropW);
    if (!ax.ok) return;
    const TileAxis ay = TileRange(sy0, sy1, f.yoff, f.cropH);
    if (!ay.ok) return;
    const float uScale = f.slot->uPerPixel, vScale = f.slot->vPerPixel;
    for (int k = 0; k < ny; ++k) {
        // Odd tiles are flipped, so neighbours meet along the same edge of the source. Rows and
        // columns flip separately, which turns a tile odd in both by flipping it twice.
        const Span sy = TileSpan(dy0, dy1, k, th, ay, mode == NINESLICE_MIRROR && (k & 1));
        if (sy.b <= sy.a) continue;
        for (int i = 0; i < nx; ++i) {
            const Span sx = TileSpan(dx0, dx1, i, tw, ax, mode == NINESLICE_MIRROR && (i & 1));
            if (sx.b <= sx.a) continue;
            out.Quad(sx.a, sy.a, sx.b, sy.b, (sx.ta + f.pageX) * uScale, (sy.ta + f.pageY) * vScale,
                     (sx.tb + f.pageX) * uScale, (sy.tb + f.pageY) * vScale);
        }
    }
}

// Every cell of the layout into `out`.
void BuildCells(const CNineSliceData& n, const FrameSource& f, const NineSliceAxis& cols, const NineSliceAxis& rows,
                QuadSink& out)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int mode = CellMode(n, row, col);
            // A hidden cell sends no vertices, so the total differs between layouts and sinks must
            // not expect a fixed number.
            if (mode == NINESLICE_HIDE) continue;
            const float sx0 = cols.src[col], sx1 = cols.src[col + 1], sy0 = rows.src[row], sy1 = rows.src[row + 1];
            const float dx0 = cols.dst[col], dx1 = cols.dst[col + 1], dy0 = rows.dst[row], dy1 = rows.dst[row + 1];
            if (mode == NINESLICE_STRETCH) StretchCell(out, f, sx0, sx1, sy0, sy1, dx0, dx1, dy0, dy1);
            else TileCell(out, f, mode, sx0, sx1, sy0, sy1, dx0, dx1, dy0, dy1);
        }
}

// Zero counts as positive, so a size of 0 is not treated as mirrored.
float SignOf(float v) { return v < 0 ? -1.0f : 1.0f; }

// Where a cached or built position lands: turned about the scaled origin, or moved.
struct Placement {
    float x, y, ox, oy, c, s;
    bool turned;

    // The origin must already be scaled and signed like the positions. Ignoring it puts the
    // layout's zero corner at (px, py) and makes that corner the centre of the turn.
    Placement(float px, float py, float angle, float originX, float originY, bool ignoreOrigin)
        : x(px), y(py), ox(ignoreOrigin ? 0 : originX), oy(ignoreOrigin ? 0 : originY), c(1), s(0), turned(angle != 0)
    {
        if (turned) c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    }
    void Apply(float px, float py, float* outX, float* outY) const
    {
        // The origin comes off before the turn, otherwise the layout would swing about its corner.
        // At 90 degrees a point 10 right of the origin lands at (x, y - 10).
        px -= ox, py -= oy;
        if (turned) {
            *outX = c * px + s * py + x;
            *outY = -s * px + c * py + y;
        } else {
            *outX = px + x;
            *outY = py + y;
        }
    }
};

uint32_t VertexColour(uint32_t colour, float alpha)
{
    // The fraction is dropped, so alpha 0.5 gives 127, and values outside 0 to 1 are clamped. The
    // result replaces whatever the colour held in its top byte.
    const int a = std::clamp(int(alpha * 255.0f), 0, 255);
    return uint32_t(a) << 24 | (colour & 0xFFFFFF);
}

// Stores unplaced positions, two floats a vertex, with texture coordinates at the same indices in
// the other array. DrawFromCache relies on that shared index.
struct CacheSink final : QuadSink {
    std::vector<float>* positions;
    std::vector<float>* uvs;
    void Vertex(float x, float y, float u, float v) override
    {
        // Both arrays grow to double their capacity (one when empty) when full.
        if (positions->size() == positions->capacity()) {
            const size_t n = positions->empty() ? 2 : positions->capacity() * 2;
            positions->reserve(n);
            uvs->reserve(n);
        }
        positions->push_back(x), positions->push_back(y);
        uvs->push_back(u), uvs->push_back(v);
    }
};

// The all-stretch layout, straight into one reservation of the batch.
struct BatchSink final : QuadSink {
    SVertexTex* at = nullptr;
    // Vertices still free in the reservation. Vertex stops writing at 0, and Draw uses the
    // remainder to pad.
    int left = 0;
    Placement place{0, 0, 0, 0, 0, false};
    uint32_t colour = 0;
    void Vertex(float x, float y, float u, float v) override
    {
        if (left <= 0) return;
        float px, py;
        place.Apply(x, y, &px, &py);
        *at++ = {px, py, GR_Depth, colour, u, v};
        --left;
    }
};

}  // namespace

// Splits one axis into near border, centre and far border, as edges in source pixels and in target
// units. Borders keep their size and the centre takes the rest: size 100 with borders 10 and 20 on
// a 50 pixel sprite gives source 0, 10, 30, 50 and target 0, 10, 80, 100, a centre scale of 70 /
// 20 = 3.5. The size must not be negative, so callers pass its absolute value.
NineSliceAxis NineSlice_Axis(float size, int32_t before, int32_t after, int32_t spriteSize)
{
    NineSliceAxis a{};
    const float b = float(before), e = float(after);
    const float centre = float(spriteSize) - b - e;
    float first, last;
    a.centreScale = 0;
    // Too small for even the near border: the border is cut to the size, and centre and far border
    // get no room.
    if (size < b) {
        first = size, last = 0;
    } else if (size < b + e) {
        // Both borders do not fit, so the far one takes what is left. Size 25 in the example above
        // gives target 0, 10, 10, 25 and source 0, 10, 30, 45, with the centre closed up.
        first = b, last = size - b;
    } else {
        first = b, last = e;
        a.centreScale = (size - b - e) / centre;
    }
    a.src[0] = 0, a.src[1] = first, a.src[2] = first + centre, a.src[3] = first + centre + last;
    a.dst[0] = 0, a.dst[1] = first, a.dst[2] = first + a.centreScale * centre;
    a.dst[3] = a.dst[2] + last;
    return a;
}

void CNineSliceData::Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha,
                          int frame, CSprite* sprite, bool ignoreOrigin)
{
    if (!sprite || sprite->m_kind != SPRITE_KIND_BITMAP || sprite->m_numb <= 0) return;
    // The remainder keeps the sign of the frame, so -1 of 4 frames stays -1 and the next line
    // makes it 3.
    frame %= sprite->m_numb;
    if (frame < 0) frame += sprite->m_numb;
    // One cell that is not stretched, even a hidden one, sends the whole layout through the cache.
    for (int32_t mode : m_tileMode)
        if (mode != NINESLICE_STRETCH) {
            DrawComplex(x, y, width, height, angle, colour, alpha, frame, sprite, ignoreOrigin);
            return;
        }

    const FrameSource f = SourceOf(sprite, frame);
    if (!f.slot) return;
    const float w = std::fabs(width), h = std::fabs(height);
    const NineSliceAxis cols = NineSlice_Axis(w, m_left, m_right, sprite->m_width);
    const NineSliceAxis rows = NineSlice_Axis(h, m_top, m_bottom, sprite->m_height);
    // Scales the origin with the layout: width 200 on a 100 pixel sprite moves an origin of 25 to
    // 50. A mirrored layout runs towards negative x, so its origin has to carry the sign too.
    const float originX = w / float(sprite->m_width) * float(sprite->m_xorigin) * SignOf(width);
    const float originY = h / float(sprite->m_height) * float(sprite->m_yorigin) * SignOf(height);
    // Nine cells of six vertices, the most an all-stretch layout can produce. They are reserved
    // before the cells are built, when it is not yet known what trimming will remove.
    constexpr int kVerts = 54;
    auto* v =
        static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, f.slot->texture, kLayoutTexture, kVerts));
    if (!v) return;
    BatchSink out;
    out.signX = SignOf(width), out.signY = SignOf(height);
    out.reverse = (width < 0) != (height < 0);
    out.at = v, out.left = kVerts;
    out.place = Placement(x, y, angle, originX, originY, ignoreOrigin);
    out.colour = VertexColour(colour, alpha);
    BuildCells(*this, f, cols, rows, out);
    // Cells the trimming emptied keep their place in the reservation as degenerate triangles.
    while (out.left > 0) *out.at++ = {x, y, GR_Depth, 0, 0, 0}, --out.left;
}

// Only size, frame and sprite are compared. A change to borders, tile modes or the sprite's origin
// shows up solely through m_dirty, so it must set that flag. Position, angle, colour and alpha are
// applied while copying and never force a rebuild.
void CNineSliceData::DrawComplex(float x, float y, float width, float height, float angle, uint32_t colour, float alpha,
                                 int frame, CSprite* sprite, bool ignoreOrigin)
{
    if (m_dirty || width != m_cachedWidth || height != m_cachedHeight || frame != m_cachedFrame ||
        sprite->m_index != m_cachedSprite)
        GenerateCacheData(width, height, frame, sprite);
    DrawFromCache(x, y, angle, colour, alpha, sprite, ignoreOrigin);
}

void CNineSliceData::GenerateCacheData(float width, float height, int frame, CSprite* sprite)
{
    // The size is kept with its sign, because mirroring is part of the cached positions.
    m_cachedWidth = width, m_cachedHeight = height;
    m_cachedSprite = sprite->m_index, m_cachedFrame = frame;
    // Old triangles go before the texture is looked up, so a missing texture leaves an empty cache
    // rather than the previous layout. Clearing keeps the capacity for the next build.
    m_positions.clear(), m_uvs.clear();
    m_dirty = false;
    const FrameSource f = SourceOf(sprite, frame);
    if (!f.slot) return;
    const float w = std::fabs(width), h = std::fabs(height);
    const NineSliceAxis cols = NineSlice_Axis(w, m_left, m_right, sprite->m_width);
    const NineSliceAxis rows = NineSlice_Axis(h, m_top, m_bottom, sprite->m_height);
    m_scaledOriginX = w / float(sprite->m_width) * float(sprite->m_xorigin) * SignOf(width);
    m_scaledOriginY = h / float(sprite->m_height) * float(sprite->m_yorigin) * SignOf(height);
    CacheSink out;
    out.signX = SignOf(width), out.signY = SignOf(height);
    out.reverse = (width < 0) != (height < 0);
    out.positions = &m_positions, out.uvs = &m_uvs;
    BuildCells(*this, f, cols, rows, out);
}

void CNineSliceData::DrawFromCache(float x, float y, float angle, uint32_t colour, float alpha, CSprite* sprite,
                                   bool ignoreOrigin)
{
    // Looked up again for the texture alone; the texture coordinates were already worked out for
    // this frame when the cache was built.
    const FrameSource f = SourceOf(sprite, m_cachedFrame);
    if (!f.slot) return;
    const int count = CacheVertexCount();
    if (count < 3) return;
    const Placement place(x, y, angle, m_scaledOriginX, m_scaledOriginY, ignoreOrigin);
    const uint32_t c = VertexColour(colour, alpha);
    // Rounded down to whole triangles so that none is split between reservations: a limit of 1000
    // becomes 999, and 2400 vertices then go out as 999, 999 and 402.
    const int perReservation = Graphics::GetMaxDynamicVertexCount() / 3 * 3;
    for (int first = 0; first + 3 <= count;) {
        const int n = std::min(perReservation, (count - first) / 3 * 3);
        auto* v =
            static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, f.slot->texture, kLayoutTexture, n));
        // Triangles from earlier rounds stay in the batch; the rest of the layout is dropped.
        if (!v) return;
        for (int i = 0; i < n; ++i) {
            const size_t k = size_t(first + i) * 2;
            float px, py;
            place.Apply(m_positions[k], m_positions[k + 1], &px, &py);
            v[i] = {px, py, GR_Depth, c, m_uvs[k], m_uvs[k + 1]};
        }
        first += n;
    }
}
