// Tiles on screen. Untrimmed tilesets write their quads straight into the vertex batch, so a
// whole tilemap of one tileset is one draw call; trimmed ones draw tile by tile through the
// background's part draw, which knows the trimmed page entry.
#include "runner/run/drawing/room_draw_tiles.h"

#include <algorithm>

#include "runner/draw/background.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/layer/tile_data.h"
#include "runner/run/rooms/room_draw.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The outputs are written only on success. A texel size recorded in the slot wins; otherwise it is
// one over the slot's size, or 0 when that size isn't positive, so there is no division by zero.
bool SlotSize(int id, Texture** texture, float* texelU, float* texelV)
{
    if (!GR_Texture_Exists(id)) return false;
    TextureSlot* slot = GR_Texture_Get(id);
    if (!slot || !slot->texture) return false;
    *texture = slot->texture;
    *texelU = slot->uPerPixel > 0 ? slot->uPerPixel : (slot->width > 0 ? 1.0f / slot->width : 0.0f);
    *texelV = slot->vPerPixel > 0 ? slot->vPerPixel : (slot->height > 0 ? 1.0f / slot->height : 0.0f);
    return true;
}

// Writes six vertices, so v must have room for them. Corners run top left, top right, bottom left,
// bottom right, the order Tile_Corners fills its u and v in; the two triangles share the edge
// between corners 1 and 2.
void Quad(SVertexTex* v, float x0, float y0, float x1, float y1, float z, const STileUV& c)
{
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    static const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        v[i] = SVertexTex{xs[k], ys[k], z, kWhite, c.u[k], c.v[k]};
    }
}

// A step spans a tile and the border on both its sides, while uStart already skips the first
// border. With 16-pixel tiles, a border of 2 and no scaling, column 3 starts at texel 2 + 3 * 20 =
// 62 and ends at 78.
STileUV CornersOf(const STilesetUV& p, int column, int row, uint32_t tileData)
{
    const float uL = p.uStart + float(column) * p.stepU, vT = p.vStart + float(row) * p.stepV;
    return Tile_Corners(tileData, uL, vT, uL + p.tileU, vT + p.tileV);
}

// The source rectangle is shrunk by the page scale and the drawing scale divided by it, so a tile
// keeps its size on screen. At scaleU 0.5, a 16-pixel tile in column 3 with a border of 2 is read
// from 3 * 20 * 0.5 + 1 = 31, 8 wide, and drawn at twice that width.
void DrawPartTile(CBackground* ts, const STilesetUV& p, int column, int row, uint32_t tileData, float x, float y)
{
    const int tw = ts->m_tileWidth, th = ts->m_tileHeight, bx = ts->m_hBorder, by = ts->m_vBorder;
    const float sx = (tileData & TILE_MIRROR) ? -1.0f : 1.0f, sy = (tileData & TILE_FLIP) ? -1.0f : 1.0f;
    const float left = float(column) * float(2 * bx + tw) * p.scaleU + float(bx) * p.scaleU;
    const float top = float(row) * float(2 * by + th) * p.scaleV + float(by) * p.scaleV;
    // Negative scales and the quarter turn swing the image away from its start point; this offset
    // brings it back over the cell.
    const STileOffset o = Tile_PartOffset(tileData, tw, th);
    ts->DrawGeneral(left, top, float(tw) * p.scaleU, float(th) * p.scaleV, x + o.dx, y + o.dy, sx / p.scaleU,
                    sy / p.scaleV, (tileData & TILE_ROTATE) ? -90.0f : 0.0f, kWhite, kWhite, kWhite, kWhite, 1.0f);
}

// Cells in a tileset that can show anything: a tile id table, a grid and tiles of some size.
bool Drawable(const CBackground* ts)
{
    return ts && ts->m_tileIds && ts->m_tileColumns > 0 && ts->m_framesPerTile > 0 && ts->m_tileWidth > 0 &&
           ts->m_tileHeight > 0;
}

// The table holds framesPerTile entries in a row for each tile: with 4 frames, tile 3 at entry 2
// is slot 14. Index 0 is the empty cell, and anything out of range also gives 0, which the callers
// skip.
int ImageIdAt(const CBackground* ts, uint32_t index, int entry)
{
    if (index == 0 || index >= uint32_t(ts->m_tileCount) || entry < 0 || entry >= ts->m_framesPerTile) return 0;
    return ts->m_tileIds[int64_t(index) * ts->m_framesPerTile + entry];
}

}  // namespace

// Picks how the tileset is drawn. With batched set, the UV start, size and step are ready for
// quads; for a trimmed page entry only the texture and the scales are filled, which is what
// DrawPartTile needs. On false nothing may be drawn.
bool CalcLayerTilemapParams(const CBackground* ts, STilesetUV* out)
{
    *out = STilesetUV{};
    if (!ts) return false;
    float texelU = 0, texelV = 0;
    const int tw = ts->m_tileWidth, th = ts->m_tileHeight, bx = ts->m_hBorder, by = ts->m_vBorder;
    const VXTPageEntry* e = ts->m_tpe;
    if (!e && ts->m_texture >= 0) {
        if (!SlotSize(ts->m_texture, &out->texture, &texelU, &texelV)) return false;
        out->tileU = float(tw) * texelU, out->tileV = float(th) * texelV;
        out->uStart = float(bx) * texelU, out->vStart = float(by) * texelV;
        out->stepU = 2 * out->uStart + out->tileU, out->stepV = 2 * out->vStart + out->tileV;
        out->batched = true;
        return true;
    }
    if (!e || !SlotSize(e->tp, &out->texture, &texelU, &texelV)) {
        out->texture = nullptr;
        return false;
    }
    // Any offset or cropped edge means that the grid no longer starts at the entry's corner, so
    // plain steps across the page would miss the tiles.
    const bool trimmed =
        e->xOffset != 0 || e->yOffset != 0 || e->cropWidth != e->originalWidth || e->cropHeight != e->originalHeight;
    if (trimmed) {
        out->scaleU = e->originalWidth > 0 ? float(e->w) / float(e->originalWidth) : 1.0f;
        out->scaleV = e->originalHeight > 0 ? float(e->h) / float(e->originalHeight) : 1.0f;
        out->batched = false;
        return true;
    }
    // The page may hold the image at another size: 256 pixels stored in 128 give 0.5, and a
    // 16-pixel tile then covers 8 texels.
    out->scaleU = e->cropWidth > 0 ? float(e->w) / float(e->cropWidth) : 1.0f;
    out->scaleV = e->cropHeight > 0 ? float(e->h) / float(e->cropHeight) : 1.0f;
    out->tileU = float(tw) * texelU * out->scaleU, out->tileV = float(th) * texelV * out->scaleV;
    const float borderU = float(bx) * texelU * out->scaleU, borderV = float(by) * texelV * out->scaleV;
    // The entry's x and y are already page positions, so only the border is scaled.
    out->uStart = float(e->x) * texelU + borderU, out->vStart = float(e->y) * texelV + borderV;
    out->stepU = 2 * borderU + out->tileU, out->stepV = 2 * borderV + out->tileV;
    out->batched = true;
    return true;
}

// Mirror and flip swap the edges first and the turn comes after, so they act along the image's own
// axes. Turned clockwise, the image's bottom left lands in the cell's top left corner.
STileUV Tile_Corners(uint32_t tileData, float uL, float vT, float uR, float vB)
{
    if (tileData & TILE_MIRROR) std::swap(uL, uR);
    if (tileData & TILE_FLIP) std::swap(vT, vB);
    if (tileData & TILE_ROTATE) return STileUV{{uL, uL, uR, uR}, {vB, vT, vB, vT}};
    return STileUV{{uL, uR, uL, uR}, {vT, vT, vB, vB}};
}

// For a 16 by 24 tile, mirroring alone gives dx 16, and turning alone gives dx 24. Turned and
// flipped, dx is 0, since the flip already sends the image to the right.
STileOffset Tile_PartOffset(uint32_t tileData, int tileWidth, int tileHeight)
{
    const float sx = (tileData & TILE_MIRROR) ? -1.0f : 1.0f, sy = (tileData & TILE_FLIP) ? -1.0f : 1.0f;
    const float hw = float(tileWidth) / 2, hh = float(tileHeight) / 2;
    // Turned clockwise about its start, the image spans tile height to the left of it; mirrored,
    // it also spans tile width above it.
    if (tileData & TILE_ROTATE) return STileOffset{hh * (1 + sy), hw * (1 - sx)};
    return STileOffset{hw * (1 - sx), hh * (1 - sy)};
}

int Tile_ImageId(const CBackground* ts, uint32_t tileData, int frame)
{
    if (!Drawable(ts)) return 0;
    const uint32_t t = tileData & CLayerManager::m_TiledataMask;
    // Floored, so that a negative frame counts back through the tile's own frames.
    int entry = frame % ts->m_framesPerTile;
    // The remainder takes the sign of the frame: with 4 frames, -1 becomes entry 3.
    if (entry < 0) entry += ts->m_framesPerTile;
    return ImageIdAt(ts, t & TILE_INDEX_MASK, entry);
}

void DrawTile(const tagVXRECT*, CBackground* ts, uint32_t tileData, int frame, float x, float y, float depth)
{
    STilesetUV p;
    if (!Drawable(ts) || !CalcLayerTilemapParams(ts, &p)) return;
    const int id = Tile_ImageId(ts, tileData, frame);
    if (id <= 0) return;
    const uint32_t t = tileData & CLayerManager::m_TiledataMask;
    // Image ids count along the rows of the tileset: with 16 columns, id 37 is column 5, row 2.
    // Drawable has already ruled out zero columns.
    const int column = id % ts->m_tileColumns, row = id / ts->m_tileColumns;
    if (!p.batched) {
        DrawPartTile(ts, p, column, row, t, x, y);
        return;
    }
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, p.texture, kLayoutTexture, 6));
    if (!v) return;
    Quad(v, x, y, x + float(ts->m_tileWidth), y + float(ts->m_tileHeight), depth, CornersOf(p, column, row, t));
}

// With a layer, the position comes from the layer and element and the depth from GR_Depth,
// replacing the arguments; without one, x, y and depth are used as passed.
void DrawLayerTilemapElement(const tagVXRECT* rect, CLayer* layer, CLayerTilemapElement* e, float x, float y,
                             float depth)
{
    if (!e || !e->m_pTiles || e->m_mapWidth <= 0 || e->m_mapHeight <= 0) return;
    CBackground* ts = Background_Exists(e->m_tilesetIndex) ? Background_Data(e->m_tilesetIndex) : nullptr;
    STilesetUV p;
    if (!Drawable(ts) || !CalcLayerTilemapParams(ts, &p)) return;
    float ox = x, oy = y;
    if (layer) ox = layer->m_xoffset + e->m_x, oy = layer->m_yoffset + e->m_y, depth = GR_Depth;
    // A bit of a cell counts only if both the element's mask and the global one keep it.
    const uint32_t mask = e->m_tiledataMask & CLayerManager::m_TiledataMask;
    const int entry = int(e->m_frame);
    const int tw = ts->m_tileWidth, th = ts->m_tileHeight;
    auto imageOf = [&](uint32_t cell) { return ImageIdAt(ts, cell & mask & TILE_INDEX_MASK, entry); };

    // Tiles drawn part by part cover the whole map; the rectangle limits only the batched path
    // below.
    if (!p.batched) {
        for (int r = 0; r < e->m_mapHeight; ++r)
            for (int c = 0; c < e->m_mapWidth; ++c) {
                const uint32_t cell = e->m_pTiles[int64_t(r) * e->m_mapWidth + c] & mask;
                const int id = imageOf(cell);
                if (id <= 0) continue;
                DrawPartTile(ts, p, id % ts->m_tileColumns, id / ts->m_tileColumns, cell, float(c * tw) + ox,
                             float(r * th) + oy);
            }
        return;
    }
    // Columns run from c0 up to but not including c1. With no offset, 16-pixel tiles and a view
    // from 40 to 100, they are 2 to 6.
    const int c0 = std::max(0, (rect->left - int(ox)) / tw);
    const int c1 = std::min(e->m_mapWidth, (tw - int(ox) + rect->right) / tw);
    const int r0 = std::max(0, (rect->top - int(oy)) / th);
    const int r1 = std::min(e->m_mapHeight, (th - int(oy) + rect->bottom) / th);
    if (r0 >= r1 || c0 >= c1) return;
    const int perBatch = Graphics::GetMaxDynamicVertexCount() / 6;
    // Counts the cells still to visit, the current one included; it drops in the loop header so
    // that skipped cells count too.
    int64_t remaining = int64_t(r1 - r0) * (c1 - c0);
    SVertexTex* v = nullptr;
    int left = 0;  // quads still free in the current allocation
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c, --remaining) {
            const uint32_t cell = e->m_pTiles[int64_t(r) * e->m_mapWidth + c] & mask;
            const int id = imageOf(cell);
            if (id <= 0) continue;
            // Space is taken at the first tile that shows, so an empty view allocates nothing, and
            // it is never more than the cells left could fill.
            if (left == 0) {
                left = int(std::min<int64_t>(perBatch, remaining));
                v = static_cast<SVertexTex*>(
                    Graphics::AllocVerts(ePrim_TriangleList, p.texture, kLayoutTexture, left * 6));
                if (!v) return;
            }
            const float x0 = ox + float(c * tw), y0 = oy + float(r * th);
            Quad(v, x0, y0, x0 + float(tw), y0 + float(th), depth,
                 CornersOf(p, id % ts->m_tileColumns, id / ts->m_tileColumns, cell));
            v += 6;
            --left;
        }
    // Empty cells leave the tail of the last allocation unwritten. It is handed back so that those
    // vertices aren't drawn: 20 quads taken and 15 written return 30 vertices.
    if (left > 0) Graphics::FreeVerts(left * 6);
}
