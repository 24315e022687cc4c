// The tilemap element built-ins, the cell reads and writes by cell and by room position, the two
// tile-data masks, and the pure tile-data word built-ins.
#include <cmath>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/layer/layer_builtins.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/layer/tile_data.h"
#include "runner/layer/tile_draw_hooks.h"

// Lets game scripts find, create, read and change the tilemaps on room layers, and edit tile words
// that belong to no map. A typical built-in stores its failure answer first, checks the argument
// count, finds the tilemap in the target room and only then acts, so an early return leaves a
// defined result. The at-pixel ones pass through AtPixelTarget and PixelCell, which turn a room
// position into a cell using the tile size that g_LayerHooks supplies. Cells are one array of
// 32-bit words stored row by row, and one global mask is shared by the maps. InitLayerFunctions
// registers everything in a fixed order.
#define TILEMAP_BUILTIN(NAME) static void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

namespace {

// Takes the exact count only. The callers have set their result before calling, so on false they
// can return at once.
bool Count(int argc, int want, const char* name)
{
    if (argc == want) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

// A note on the debug console, not a script error; without a console nothing is said.
void Missing(const char* name)
{
    if (dbg_csol) dbg_csol->Output("%s() - couldn't find specified tilemap\n", name);
}

// The id is taken from args[0] and looked up in the target room. An element of another type gives
// null just as an unknown id does, which is what makes the cast valid. needsLayer also turns down
// an element without a layer, for callers that go on to read the layer's offsets.
CLayerTilemapElement* TilemapArg(RValue* args, bool needsLayer)
{
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayerElementBase* e = CLayerManager::GetElementFromID(room, VXGetInt32(args, 0));
    if (!e || e->m_type != LAYER_ELEMENT_TILEMAP || (needsLayer && !e->m_layer)) return nullptr;
    return static_cast<CLayerTilemapElement*>(e);
}

// Also false while the hook is unset, and then out is left unwritten, so it may be read only after
// true.
bool Tileset(int index, STilesetInfo* out) { return g_LayerHooks.tileset && g_LayerHooks.tileset(index, out); }

// The cell under a room position for the at-pixel built-ins: false with the result untouched
// when the position is outside; the tilemap and its tileset have been checked.
struct SPixelCell {
    // Column and row, both counted from 0.
    int cx, cy;
};
bool PixelCell(const CLayerTilemapElement* t, const STilesetInfo& ts, float x, float y, SPixelCell* out)
{
    // The map's corner is its own position plus its layer's offset. With m_x 10 and an x offset of
    // 6 the corner is at 16, so x = 80 gives dx = 64, which is column 2 for tiles 32 wide.
    const float ox = t->m_x + t->m_layer->m_xoffset;
    const float oy = t->m_y + t->m_layer->m_yoffset;
    const float dx = x - ox, dy = y - oy;
    // The left and top edges belong to the map, the right and bottom ones don't: 4 columns of 16
    // cover dx from 0 up to but not including 64. A map of size 0 contains no position.
    if (dx < 0.0f || dy < 0.0f || dx >= float(t->m_mapWidth * ts.tileWidth) ||
        dy >= float(t->m_mapHeight * ts.tileHeight))
        return false;
    out->cx = int(std::floor(dx * (1.0f / float(ts.tileWidth))));
    out->cy = int(std::floor(dy * (1.0f / float(ts.tileHeight))));
    return true;
}

// Multiplying by a rounded reciprocal may carry a position just inside the far edge up to the next
// whole cell. Pinning to hi, the last column or row, keeps the array index inside the map.
int Clamp(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// The checks every at-pixel built-in makes first; false when it is to stop.
bool AtPixelTarget(RValue* args, const char* name, CLayerTilemapElement** map, STilesetInfo* ts)
{
    // The layer is required because PixelCell reads its offsets through m_layer. On any failure
    // *map stays unset, so callers must not touch their pointer after false.
    CLayerTilemapElement* t = TilemapArg(args, true);
    if (!t) {
        Missing(name);
        return false;
    }
    // Chooses only the wording: the setter's messages end in a newline, the others' don't.
    const bool writer = std::strcmp(name, "tilemap_set_at_pixel") == 0;
    // A map of size 0 has no cell array and raises an error here, while tilemap_set only prints a
    // console note for it.
    if (!t->m_pTiles) {
        if (writer) VXError("tilemap_set_at_pixel() - tilemap element corrupted\n");
        else VXError("%s() - tilemap element corrupted", name);
        return false;
    }
    if (!Tileset(t->m_tilesetIndex, ts)) {
        if (writer) VXError("tilemap_set_at_pixel() - could not find tileset for this map\n");
        else VXError("%s() - could not find tileset for this map", name);
        return false;
    }
    *map = t;
    return true;
}

// Only the index bits that pass both masks are compared, so orientation bits never make a tile
// fail. With 100 tiles and full masks, 0x10000063 has index 99 and fits, while 0x64 is 100 and
// doesn't. If either mask is 0x3F, 0x64 is reduced to 36 and fits. Callers store the word
// unmasked.
bool IndexFits(const CLayerTilemapElement* t, uint32_t data, int tileCount)
{
    return (CLayerManager::m_TiledataMask & t->m_tiledataMask & data & TILE_INDEX_MASK) < uint32_t(tileCount);
}

}  // namespace

// ---- tilemap elements ----

TILEMAP_BUILTIN(F_LayerTilemapGetId)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "layer_tilemap_get_id")) return;
    CLayer* layer = CLayerManager::GetLayerFromArg(CLayerManager::GetTargetRoomObj(), &args[0]);
    if (!layer) {
        if (dbg_csol) dbg_csol->Output("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    // The tilemap looked for is the element that bears the layer's own name. A layer without a
    // name, or one whose element of that name is of another type, answers -1.
    if (!layer->m_pName) return;
    CLayerElementBase* e = CLayerManager::GetElementFromName(layer, layer->m_pName);
    if (e && e->m_type == LAYER_ELEMENT_TILEMAP) result = MakeReal(e->m_id);
}

TILEMAP_BUILTIN(F_LayerTilemapExists)
{
    result = MakeReal(0);
    if (!Count(argc, 2, "layer_tilemap_exists")) return;
    CLayer* layer = CLayerManager::GetLayerFromArg(CLayerManager::GetTargetRoomObj(), &args[0]);
    if (!layer) {
        if (dbg_csol) dbg_csol->Output("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    // The search covers this layer alone, so a tilemap on another layer of the room answers 0.
    CLayerElementBase* e = CLayerManager::GetElementFromID(layer, VXGetInt32(args, 1));
    result = MakeReal(e && e->m_type == LAYER_ELEMENT_TILEMAP ? 1 : 0);
}

TILEMAP_BUILTIN(F_LayerTilemapCreate)
{
    result = MakeReal(-1);
    if (!Count(argc, 6, "layer_tilemap_create")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayer* layer = CLayerManager::GetLayerFromArg(room, &args[0]);
    if (!layer) {
        VXError("layer_tilemap_create() - could not find specified layer in current room\n");
        return;
    }
    // Taken from the manager only once the layer is known, so a bad layer argument leaves no
    // unowned element behind.
    CLayerTilemapElement* t = CLayerManager::GetNewTilemapElement();
    t->m_x = VXGetFloat(args, 1);
    t->m_y = VXGetFloat(args, 2);
    t->m_tilesetIndex = VXGetInt32(args, 3);
    // A negative size makes a map without cells, as a size of 0 does.
    const int w = VXGetInt32(args, 4), h = VXGetInt32(args, 5);
    t->m_mapWidth = w > 0 ? w : 0;
    t->m_mapHeight = h > 0 ? h : 0;
    if (t->m_mapWidth > 0 && t->m_mapHeight > 0) {
        // Multiplied as size_t, since the product of two large int sizes could overflow an int.
        const size_t bytes = sizeof(uint32_t) * size_t(t->m_mapWidth) * size_t(t->m_mapHeight);
        t->m_pTiles = static_cast<uint32_t*>(VXAlloc(bytes));
        // A zero word is tile index 0, the empty tile, with no orientation bits, so the new map
        // starts blank.
        std::memset(t->m_pTiles, 0, bytes);
    }
    // The target room may be another than the running one; the last argument tells AddNewElement
    // which case this is.
    result = MakeReal(CLayerManager::AddNewElement(room, layer, t, room == Layer_RunningRoom()));
}

TILEMAP_BUILTIN(F_LayerTilemapDestroy)
{
    // Stays -1 whether or not an element was removed.
    result = MakeReal(-1);
    if (!Count(argc, 1, "layer_tilemap_destroy")) return;
    CLayerManager::RemoveElement(CLayerManager::GetTargetRoomObj(), VXGetInt32(args, 0), true, false);
}

// ---- properties ----

TILEMAP_BUILTIN(F_TilemapTileset)
{
    // The property setters answer -1 on success too, and pass over an unknown tilemap without a
    // message.
    result = MakeReal(-1);
    if (!Count(argc, 2, "tilemap_tileset")) return;
    // Cells are left as they are. The index isn't looked up here; that happens when a tile size, a
    // cell write or an at-pixel call needs the tileset.
    if (CLayerTilemapElement* t = TilemapArg(args, false)) t->m_tilesetIndex = VXGetInt32(args, 1);
}

TILEMAP_BUILTIN(F_TilemapX)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "tilemap_x")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) t->m_x = VXGetFloat(args, 1);
}

TILEMAP_BUILTIN(F_TilemapY)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "tilemap_y")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) t->m_y = VXGetFloat(args, 1);
}

TILEMAP_BUILTIN(F_TilemapGetTileset)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_get_tileset")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) result = MakeReal(t->m_tilesetIndex);
}

// Shared by the width and height getters. The size is that of one tile and comes from the tileset,
// not from the map. An unknown tilemap quietly answers -1, whereas a tilemap whose tileset can't
// be found raises an error.
static void TileSize(RValue& result, int argc, RValue* args, const char* name, bool width)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, name)) return;
    CLayerTilemapElement* t = TilemapArg(args, false);
    if (!t) return;
    STilesetInfo ts;
    if (!Tileset(t->m_tilesetIndex, &ts)) {
        VXError("%s() - could not find tileset for this map", name);
        return;
    }
    result = MakeReal(width ? ts.tileWidth : ts.tileHeight);
}
TILEMAP_BUILTIN(F_TilemapGetTileWidth) { TileSize(result, argc, args, "tilemap_get_tile_width", true); }
TILEMAP_BUILTIN(F_TilemapGetTileHeight) { TileSize(result, argc, args, "tilemap_get_tile_height", false); }

TILEMAP_BUILTIN(F_TilemapGetWidth)
{
    // Counted in cells; the width in room units is this times the tile width.
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_get_width")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) result = MakeReal(t->m_mapWidth);
}

TILEMAP_BUILTIN(F_TilemapGetHeight)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_get_height")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) result = MakeReal(t->m_mapHeight);
}

TILEMAP_BUILTIN(F_TilemapSetWidth)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "tilemap_set_width")) return;
    // Resize takes both sizes, so the current height is handed back to keep it.
    if (CLayerTilemapElement* t = TilemapArg(args, false)) t->Resize(VXGetInt32(args, 1), t->m_mapHeight);
}

TILEMAP_BUILTIN(F_TilemapSetHeight)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "tilemap_set_height")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) t->Resize(t->m_mapWidth, VXGetInt32(args, 1));
}

TILEMAP_BUILTIN(F_TilemapGetX)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_get_x")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) result = MakeReal(t->m_x);
}

TILEMAP_BUILTIN(F_TilemapGetY)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_get_y")) return;
    if (CLayerTilemapElement* t = TilemapArg(args, false)) result = MakeReal(t->m_y);
}

// ---- cells ----

TILEMAP_BUILTIN(F_TilemapSet)
{
    // Turns true only after the cell has been written; each refusal below leaves it false.
    result = MakeBool(false);
    if (argc != 4) {
        VXError("tilemap_set() - wrong number of arguments\n");
        return;
    }
    CLayerTilemapElement* t = TilemapArg(args, false);
    if (!t) {
        Missing("tilemap_set");
        return;
    }
    // A map with a size of 0 has no cell array, so this has to come before any cell is touched.
    if (!t->m_pTiles) {
        if (dbg_csol) dbg_csol->Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    const int cx = VXGetInt32(args, 2), cy = VXGetInt32(args, 3);
    // Both coordinates need their own check. A column equal to the width would still give an index
    // inside the array for all but the last row, and would overwrite the first cell of the next
    // row.
    if (cx < 0 || cy < 0 || cx >= t->m_mapWidth || cy >= t->m_mapHeight) return;
    const uint32_t data = uint32_t(VXGetInt32(args, 1));
    STilesetInfo ts;
    // The index is checked only if the tileset can be found; without one the word is stored
    // unchecked. The at-pixel setter differs, since it stops earlier when there is no tileset.
    if (Tileset(t->m_tilesetIndex, &ts) && !IndexFits(t, data, ts.tileCount)) {
        if (dbg_csol) dbg_csol->Output("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    // Row by row: in a map 10 wide, column 3 of row 2 is word 2 * 10 + 3 = 23.
    t->m_pTiles[size_t(cy) * size_t(t->m_mapWidth) + size_t(cx)] = data;
    result = MakeBool(true);
}

TILEMAP_BUILTIN(F_TilemapSetAtPixel)
{
    result = MakeBool(false);
    if (!Count(argc, 4, "tilemap_set_at_pixel")) return;
    CLayerTilemapElement* t;
    STilesetInfo ts;
    if (!AtPixelTarget(args, "tilemap_set_at_pixel", &t, &ts)) return;
    SPixelCell c;
    // A position outside the map answers false without a message.
    if (!PixelCell(t, ts, VXGetFloat(args, 2), VXGetFloat(args, 3), &c)) return;
    // PixelCell has just succeeded, so the map has at least one column and one row and neither
    // upper limit is negative.
    const int cx = Clamp(c.cx, t->m_mapWidth - 1), cy = Clamp(c.cy, t->m_mapHeight - 1);
    const uint32_t data = uint32_t(VXGetInt32(args, 1));
    if (!IndexFits(t, data, ts.tileCount)) {
        if (dbg_csol) dbg_csol->Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    t->m_pTiles[size_t(cy) * size_t(t->m_mapWidth) + size_t(cx)] = data;
    result = MakeBool(true);
}

TILEMAP_BUILTIN(F_TilemapGet)
{
    // Also the answer for a cell outside the map. A stored word can't be mistaken for it, because
    // words are returned unsigned.
    result = MakeReal(-1);
    if (!Count(argc, 3, "tilemap_get")) return;
    CLayerTilemapElement* t = TilemapArg(args, false);
    if (!t) {
        Missing("tilemap_get");
        return;
    }
    if (!t->m_pTiles) {
        VXError("tilemap_get() - tilemap element corrupted");
        return;
    }
    const int cx = VXGetInt32(args, 1), cy = VXGetInt32(args, 2);
    if (cx < 0 || cy < 0 || cx >= t->m_mapWidth || cy >= t->m_mapHeight) return;
    // Converted from the unsigned word, which a double holds exactly: 0x80000001 reads 2147483649.
    // The tile-data built-ins give the same word back as a negative number.
    result = MakeReal(double(t->m_pTiles[size_t(cy) * size_t(t->m_mapWidth) + size_t(cx)]));
}

TILEMAP_BUILTIN(F_TilemapGetAtPixel)
{
    result = MakeReal(-1);
    if (!Count(argc, 3, "tilemap_get_at_pixel")) return;
    CLayerTilemapElement* t;
    STilesetInfo ts;
    if (!AtPixelTarget(args, "tilemap_get_at_pixel", &t, &ts)) return;
    SPixelCell c;
    if (!PixelCell(t, ts, VXGetFloat(args, 1), VXGetFloat(args, 2), &c)) return;
    const int cx = Clamp(c.cx, t->m_mapWidth - 1), cy = Clamp(c.cy, t->m_mapHeight - 1);
    result = MakeReal(double(t->m_pTiles[size_t(cy) * size_t(t->m_mapWidth) + size_t(cx)]));
}

// Shared by the column and row getters. Outside the map the answer stays -1, and the cell array
// must exist even though no cell is read.
static void CellAtPixel(RValue& result, int argc, RValue* args, const char* name, bool column)
{
    result = MakeReal(-1);
    if (!Count(argc, 3, name)) return;
    CLayerTilemapElement* t;
    STilesetInfo ts;
    if (!AtPixelTarget(args, name, &t, &ts)) return;
    SPixelCell c;
    if (PixelCell(t, ts, VXGetFloat(args, 1), VXGetFloat(args, 2), &c)) result = MakeReal(column ? c.cx : c.cy);
}
TILEMAP_BUILTIN(F_TilemapGetCellXAtPixel) { CellAtPixel(result, argc, args, "tilemap_get_cell_x_at_pixel", true); }
TILEMAP_BUILTIN(F_TilemapGetCellYAtPixel) { CellAtPixel(result, argc, args, "tilemap_get_cell_y_at_pixel", false); }

TILEMAP_BUILTIN(F_TilemapClear)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "tilemap_clear")) return;
    // A tilemap that is on no layer is passed over silently, as an unknown one is.
    CLayerTilemapElement* t = TilemapArg(args, true);
    if (!t) return;
    if (!t->m_pTiles) {
        VXError("tilemap_clear() - tilemap element corrupted");
        return;
    }
    // The whole word goes into each cell, orientation bits included, so clearing with 0 empties
    // the map and any other word fills it.
    const uint32_t data = uint32_t(VXGetInt32(args, 1));
    const size_t n = size_t(t->m_mapWidth) * size_t(t->m_mapHeight);
    for (size_t i = 0; i < n; ++i) t->m_pTiles[i] = data;
}

// ---- masks and frame ----

TILEMAP_BUILTIN(F_TilemapSetGlobalMask)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_set_global_mask")) return;
    // Applies to all maps at once. IndexFits combines it with the map's own mask; stored cells
    // aren't rewritten.
    CLayerManager::m_TiledataMask = VXGetUint32(args, 0);
}

// A double holds every 32-bit value exactly, so the mask comes back whole, top bit included.
TILEMAP_BUILTIN(F_TilemapGetGlobalMask) { result = MakeReal(double(CLayerManager::m_TiledataMask)); }

TILEMAP_BUILTIN(F_TilemapSetMask)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "tilemap_set_mask")) return;
    CLayerTilemapElement* t = TilemapArg(args, false);
    if (!t) return Missing("tilemap_set_mask");
    // Changes only how later words are checked by IndexFits here; the cells already stored keep
    // all their bits.
    t->m_tiledataMask = VXGetUint32(args, 1);
}

TILEMAP_BUILTIN(F_TilemapGetMask)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_get_mask")) return;
    CLayerTilemapElement* t = TilemapArg(args, false);
    if (!t) return Missing("tilemap_get_mask");
    result = MakeReal(double(t->m_tiledataMask));
}

TILEMAP_BUILTIN(F_TilemapGetFrame)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_get_frame")) return;
    CLayerTilemapElement* t = TilemapArg(args, false);
    if (!t) return Missing("tilemap_get_frame");
    result = MakeReal(t->m_frame);
}

// ---- tile data ----

TILEMAP_BUILTIN(F_TileSetEmpty)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tile_set_empty")) return;
    // Only the index field is cleared, so the orientation stays: 0x10000005 becomes 0x10000000, an
    // empty tile that is still mirrored.
    result = MakeReal(TileData_SetIndex(VXGetInt32(args, 0), 0));
}
TILEMAP_BUILTIN(F_TileSetIndex)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "tile_set_index")) return;
    result = MakeReal(TileData_SetIndex(VXGetInt32(args, 0), VXGetInt32(args, 1)));
}
// Works on the word passed in and returns the changed one; no map is touched until a script stores
// it. The switch is on only above 0.5, so 1 sets the bit while 0 and 0.5 clear it.
static void SetBit(RValue& result, int argc, RValue* args, const char* name, uint32_t bit)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, name)) return;
    result = MakeReal(TileData_SetFlag(VXGetInt32(args, 0), bit, VXGetFloat(args, 1) > 0.5f));
}
TILEMAP_BUILTIN(F_TileSetFlip) { SetBit(result, argc, args, "tile_set_flip", TILE_FLIP); }
TILEMAP_BUILTIN(F_TileSetMirror) { SetBit(result, argc, args, "tile_set_mirror", TILE_MIRROR); }
TILEMAP_BUILTIN(F_TileSetRotate) { SetBit(result, argc, args, "tile_set_rotate", TILE_ROTATE); }

TILEMAP_BUILTIN(F_TileGetEmpty)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_tile_get_empty")) return;
    // Judged by the index alone, so an empty tile that still has its mirror bit counts as empty.
    result = MakeReal(TileData_Index(VXGetInt32(args, 0)) == 0 ? 1 : 0);
}
TILEMAP_BUILTIN(F_TileGetIndex)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "tilemap_tile_get_index")) return;
    result = MakeReal(TileData_Index(VXGetInt32(args, 0)));
}
// The answer is 1 or 0 and not the bit's own value, which for TILE_FLIP would be 536870912.
static void GetBit(RValue& result, int argc, RValue* args, const char* name, uint32_t bit)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, name)) return;
    result = MakeReal((uint32_t(VXGetInt32(args, 0)) & bit) ? 1 : 0);
}
TILEMAP_BUILTIN(F_TileGetFlip) { GetBit(result, argc, args, "tilemap_tile_get_flip", TILE_FLIP); }
TILEMAP_BUILTIN(F_TileGetMirror) { GetBit(result, argc, args, "tilemap_tile_get_mirror", TILE_MIRROR); }
TILEMAP_BUILTIN(F_TileGetRotate) { GetBit(result, argc, args, "tilemap_tile_get_rotate", TILE_ROTATE); }

// Both start null and are read at each call, so they can be filled after InitLayerFunctions has
// run.
TRoutine g_pfnDrawTilemapBuiltin = nullptr;
TRoutine g_pfnDrawTileBuiltin = nullptr;

// The table holds this wrapper, not the drawing routine itself, so its entry stays valid when the
// pointer is filled later. The -1 remains if the routine writes no result.
static void F_DrawTilemap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    result = MakeReal(-1);
    if (g_pfnDrawTilemapBuiltin) g_pfnDrawTilemapBuiltin(result, self, other, argc, args);
}
static void F_DrawTile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    result = MakeReal(-1);
    if (g_pfnDrawTileBuiltin) g_pfnDrawTileBuiltin(result, self, other, argc, args);
}

// The order fixes the built-ins' indices. Families that other modules still owe keep their
// comment so that their place stays visible.
void CLayerManager::InitLayerFunctions()
{
    // These groups take the first indices, so adding or removing an entry inside one shifts every
    // built-in registered after it.
    Layer_AddLayerBuiltins();
    Layer_AddBackgroundBuiltins();
    Layer_AddSpriteBuiltins();
    Layer_AddActivationBuiltins();
    Function_Add("layer_tilemap_get_id", F_LayerTilemapGetId, 1, true);
    Function_Add("layer_tilemap_exists", F_LayerTilemapExists, 2, true);
    Function_Add("layer_tilemap_create", F_LayerTilemapCreate, 6, true);
    Function_Add("layer_tilemap_destroy", F_LayerTilemapDestroy, 1, true);
    Function_Add("tilemap_tileset", F_TilemapTileset, 2, true);
    Function_Add("tilemap_x", F_TilemapX, 2, true);
    Function_Add("tilemap_y", F_TilemapY, 2, true);
    Function_Add("tilemap_set", F_TilemapSet, 4, true);
    Function_Add("tilemap_set_at_pixel", F_TilemapSetAtPixel, 4, true);
    // Registered between the setters and the getters because the tileset built-ins hold their
    // indices at this point; moving the call would renumber what follows.
    Layer_AddTilesetBuiltins();
    Function_Add("tilemap_get_tileset", F_TilemapGetTileset, 1, true);
    Function_Add("tilemap_get_tile_width", F_TilemapGetTileWidth, 1, true);
    Function_Add("tilemap_get_tile_height", F_TilemapGetTileHeight, 1, true);
    Function_Add("tilemap_get_width", F_TilemapGetWidth, 1, true);
    Function_Add("tilemap_get_height", F_TilemapGetHeight, 1, true);
    Function_Add("tilemap_set_width", F_TilemapSetWidth, 1, true);
    Function_Add("tilemap_set_height", F_TilemapSetHeight, 1, true);
    Function_Add("tilemap_get_x", F_TilemapGetX, 1, true);
    Function_Add("tilemap_get_y", F_TilemapGetY, 1, true);
    Function_Add("tilemap_get", F_TilemapGet, 3, true);
    Function_Add("tilemap_get_at_pixel", F_TilemapGetAtPixel, 3, true);
    Function_Add("tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3, true);
    Function_Add("tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3, true);
    Function_Add("tilemap_clear", F_TilemapClear, 2, true);
    // The wrapper is registered even while its drawing routine is unset, so the entries after it
    // keep their indices either way.
    Function_Add("draw_tilemap", F_DrawTilemap, 3, true);
    Function_Add("draw_tile", F_DrawTile, 5, true);
    Function_Add("tilemap_set_global_mask", F_TilemapSetGlobalMask, 1, true);
    Function_Add("tilemap_get_global_mask", F_TilemapGetGlobalMask, 0, true);
    Function_Add("tilemap_set_mask", F_TilemapSetMask, 2, true);
    Function_Add("tilemap_get_mask", F_TilemapGetMask, 1, true);
    Function_Add("tilemap_get_frame", F_TilemapGetFrame, 1, true);
    Function_Add("tile_set_empty", F_TileSetEmpty, 1, true);
    Function_Add("tile_set_index", F_TileSetIndex, 2, true);
    Function_Add("tile_set_flip", F_TileSetFlip, 2, true);
    Function_Add("tile_set_mirror", F_TileSetMirror, 2, true);
    Function_Add("tile_set_rotate", F_TileSetRotate, 2, true);
    Function_Add("tile_get_empty", F_TileGetEmpty, 1, true);
    Function_Add("tile_get_index", F_TileGetIndex, 1, true);
    Function_Add("tile_get_flip", F_TileGetFlip, 1, true);
    Function_Add("tile_get_mirror", F_TileGetMirror, 1, true);
    Function_Add("tile_get_rotate", F_TileGetRotate, 1, true);
    // The last two groups come after all the tilemap and tile-data entries, so an entry added
    // above moves them too.
    Layer_AddTileBuiltins();
    Layer_AddSequenceBuiltins();
}
