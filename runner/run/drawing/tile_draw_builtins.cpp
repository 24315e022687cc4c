// The script built-ins that draw a tile or a whole tilemap element where the script says, at the
// depth of the calling instance, outside the layer pass.
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/draw/background.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/instance/instance.h"
#include "runner/gfx/texture_table.h"
#include "runner/layer/layer.h"
#include "runner/layer/layer_builtins.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/layer/tile_data.h"
#include "runner/layer/tile_draw_hooks.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/drawing/room_draw_tiles.h"

namespace {

// The calling instance's depth as a whole number; the drawing depth when self is no instance.
float InstanceDepth(CInstance* self)
{
    // The kind is checked first, because i_depth can only be read from an instance. The cast cuts
    // toward zero: 100.7 gives 100.
    if (self && reinterpret_cast<VXObjectBase*>(self)->m_objectKind == OBJKIND_INSTANCE)
        return float(int(self->i_depth));
    return float(int(GR_Depth));
}

// Read afresh on each call, as the extents change with the view and the world matrix.
tagVXRECT RoomExtents() { return tagVXRECT{g_roomExtents[0], g_roomExtents[1], g_roomExtents[2], g_roomExtents[3]}; }

// The text goes through "%s" so that a percent sign in it is not taken as a format. Without a
// console it is dropped.
void Say(const char* text)
{
    if (dbg_csol) dbg_csol->Output("%s", text);
}

void F_DrawTilemap(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    // Set before any check, so the script gets -1 on each path, a successful draw included.
    result = MakeReal(-1);
    if (argc != 3) {
        VXError("draw_tilemap() - wrong number of arguments");
        return;
    }
    CLayerElementBase* e = CLayerManager::GetElementFromID(CLayerManager::GetTargetRoomObj(), VXGetInt32(args, 0));
    // The id may belong to another kind of element, so the type is tested before the cast below. A
    // missing tilemap is only reported on the console, while a wrong argument count raises an
    // error.
    if (!e || e->m_type != LAYER_ELEMENT_TILEMAP) {
        Say("draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    auto* t = static_cast<CLayerTilemapElement*>(e);
    if (!t->m_pTiles) {
        VXError("draw_tilemap() - tilemap element corrupted");
        return;
    }
    const tagVXRECT rect = RoomExtents();
    // The null layer makes the element draw at the given x and y, not at its place in the room.
    DrawLayerTilemapElement(&rect, nullptr, t, VXGetReal(args, 1), VXGetReal(args, 2), InstanceDepth(self));
}

void F_DrawTile(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    result = MakeReal(-1);
    if (argc != 5) {
        VXError("draw_tile() - wrong number of arguments");
        return;
    }
    const int index = VXGetInt32(args, 0);
    CBackground* ts = Background_Exists(index) ? Background_Data(index) : nullptr;
    if (!ts) {
        Say("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t data = uint32_t(VXGetInt32(args, 1));
    // The mask removes the orientation bits, so a turned or mirrored tile is checked by its index
    // alone. With 100 tiles, index 99 passes and 100 is refused.
    if (int64_t(data & TILE_INDEX_MASK) >= ts->m_tileCount) {
        Say("draw_tile() - tile index outside tile set count\n");
        return;
    }
    const int frame = VXGetInt32(args, 2);
    const float x = VXGetReal(args, 3), y = VXGetReal(args, 4);
    const tagVXRECT rect = RoomExtents();
    DrawTile(&rect, ts, data, frame, x, y, InstanceDepth(self));
}

// Shared by the texture and UV built-ins. It raises the error itself, so a caller just returns on
// null.
CBackground* TilesetOrError(RValue* args)
{
    const int index = VXGetInt32(args, 0);
    CBackground* ts = Background_Exists(index) ? Background_Data(index) : nullptr;
    if (!ts) VXError("Trying to get texture from non-existing background.");
    return ts;
}

void F_TilesetGetTexture(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 1) {
        VXError("tileset_get_texture() - wrong number of arguments");
        return;
    }
    CBackground* ts = TilesetOrError(args);
    if (!ts) return;
    result = MakeUndefined();
    // The pointer holds one of two things: the page entry when the tileset has one, else the
    // texture's number stored as a pointer value, which must not be dereferenced.
    result.kind = VALUE_PTR;
    if (ts->m_tpe) result.ptr = ts->m_tpe;
    else result.ptr = reinterpret_cast<void*>(intptr_t(ts->m_texture));
}

// Where the tileset lies on its page: left, top, right, bottom, then the trim offsets and the
// kept share of the original size.
void F_TilesetGetBaseUV(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 1) {
        VXError("tileset_get_uvs() - wrong number of arguments");
        return;
    }
    CBackground* ts = TilesetOrError(args);
    if (!ts) return;
    // The answer when there is no page entry or no texture slot: the whole texture, untrimmed.
    double v[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const VXTPageEntry* e = ts->m_tpe;
    if (const TextureSlot* slot = e ? GR_Texture_Get(e->tp) : nullptr) {
        // Pixels become texture coordinates through the slot's size of one pixel. On a page 1024
        // wide, x 256 with a crop width of 512 gives left 0.25 and right 0.75.
        v[0] = double(float(e->x) * slot->uPerPixel);
        v[1] = double(float(e->y) * slot->vPerPixel);
        v[2] = double(float(e->x + e->cropWidth) * slot->uPerPixel);
        v[3] = double(float(e->y + e->cropHeight) * slot->vPerPixel);
        v[4] = e->xOffset;
        v[5] = e->yOffset;
        // A width of 480 kept from an original 512 gives 0.9375. An original size of 0 counts as
        // untrimmed, which avoids the division.
        v[6] = e->originalWidth ? double(e->w) / double(e->originalWidth) : 1.0;
        v[7] = e->originalHeight ? double(e->h) / double(e->originalHeight) : 1.0;
    }
    LayerArgs_RealArray(result, v, 8);
}

void F_TilesetGetName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 1) {
        VXError("tileset_get_name() - wrong number of arguments");
        return;
    }
    // No existence check as in the other built-ins: a null name becomes "<undefined>" and no error
    // is raised.
    const char* name = Background_Name(VXGetInt32(args, 0));
    VXCreateString(&result, name ? name : "<undefined>");
}

// What the layer model knows of a tileset: enough to size and animate its tilemaps.
bool TilesetOf(int index, STilesetInfo* out)
{
    CBackground* b = Background_Exists(index) ? Background_Data(index) : nullptr;
    // A tileset without a positive tile size is refused, and out is then left as it was.
    if (!b || b->m_tileWidth <= 0 || b->m_tileHeight <= 0) return false;
    out->tileWidth = b->m_tileWidth, out->tileHeight = b->m_tileHeight;
    // At least one frame, so an unanimated tileset still counts as having one.
    out->framesPerTile = b->m_framesPerTile > 0 ? b->m_framesPerTile : 1;
    out->tileCount = b->m_tileCount;
    out->frameTime = b->m_frameTime;
    return true;
}

}  // namespace

// Hands this file's functions to the layer module through its hook pointers, so it has to run
// before a script calls these built-ins or the layer model asks about a tileset.
void TileDraw_Install()
{
    g_LayerHooks.tileset = TilesetOf;
    g_pfnDrawTilemapBuiltin = F_DrawTilemap;
    g_pfnDrawTileBuiltin = F_DrawTile;
    g_pfnTilesetGetTextureBuiltin = F_TilesetGetTexture;
    g_pfnTilesetGetUVsBuiltin = F_TilesetGetBaseUV;
    g_pfnTilesetGetNameBuiltin = F_TilesetGetName;
}
