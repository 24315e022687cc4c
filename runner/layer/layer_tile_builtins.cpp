// The legacy tile built-ins (one rectangle of a sprite's first frame per element), the instance of
// an instance element, and the tileset built-ins that keep their place in the layer table.
#include <cmath>
#include <cstdio>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/layer/layer_builtins.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/layer/tile_draw_hooks.h"

// These three stay null until other code sets them. The tileset built-ins read them at each call,
// so they may be set after the built-ins are registered.
TRoutine g_pfnTilesetGetTextureBuiltin = nullptr;
TRoutine g_pfnTilesetGetUVsBuiltin = nullptr;
TRoutine g_pfnTilesetGetNameBuiltin = nullptr;

namespace {

// The count check of most tile built-ins names the built-in in double quotes.
bool Quoted(int argc, int want, const char* name)
{
    // The count must match exactly; extra arguments are refused just like missing ones. Callers
    // set their result first, so -1 remains after an error.
    if (argc == want) return true;
    VXError("\"%s\"() - wrong number of arguments", name);
    return false;
}

// Asks for a tile element only, which is what makes the cast valid. Null means there is nothing to
// read or write, and the callers then keep their default result.
CLayerTileElement* Tile(RValue* args)
{
    return static_cast<CLayerTileElement*>(LayerArgs_Element(args, 0, LAYER_ELEMENT_TILE));
}

// Takes either an element id alone, or a layer followed by an element id. The answer is the real 1
// or 0, also after a wrong argument count.
LAYER_BUILTIN(F_LayerTileExists)
{
    result = MakeReal(0);
    if (argc != 1 && argc != 2) {
        VXError("layer_tile_exists() - takes one or two parameters");
        return;
    }
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) return;
    // With one argument the id is looked up in the whole room, and an element of any kind counts.
    if (argc == 1) {
        if (CLayerManager::GetElementFromID(room, VXGetInt32(args, 0))) result = MakeReal(1);
        return;
    }
    // With two arguments the search is confined to the given layer, and the element must also be a
    // tile.
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    CLayerElementBase* e = layer ? CLayerManager::GetElementFromID(layer, VXGetInt32(args, 1)) : nullptr;
    if (e && e->m_type == LAYER_ELEMENT_TILE) result = MakeReal(1);
}

LAYER_BUILTIN(F_LayerTileCreate)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 8, "layer_tile_create")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        if (dbg_csol) dbg_csol->Output("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    // Taken only once the layer is known, so a failed lookup leaves no element without an owner.
    CLayerTileElement* t = CLayerManager::GetNewTileElement();
    t->m_x = VXGetFloat(args, 1);
    t->m_y = VXGetFloat(args, 2);
    // The arguments after the position are the sprite index, then the rectangle's left, top, width
    // and height. They are stored as given, without a check against the sprite's size.
    t->m_index = VXGetInt32(args, 3);
    t->m_xo = VXGetInt32(args, 4);
    t->m_yo = VXGetInt32(args, 5);
    t->m_w = VXGetInt32(args, 6);
    t->m_h = VXGetInt32(args, 7);
    t->m_visible = true;
    // The fields are filled before the element joins the layer. The id returned by AddNewElement
    // becomes the script's handle, and the last argument tells it whether the target room is the
    // one running.
    result = MakeReal(CLayerManager::AddNewElement(room, layer, t, room == Layer_RunningRoom()));
}

// The result is -1 whether or not an element was removed.
LAYER_BUILTIN(F_LayerTileDestroy)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, "layer_tile_destroy")) return;
    if (SRoomLayers* room = CLayerManager::GetTargetRoomObj())
        CLayerManager::RemoveElement(room, VXGetInt32(args, 0), true, false);
}

// A real read as a float, truncated, its low 32 bits kept; out-of-range values keep what the
// conversion through 64 bits gives instead of being undefined.
uint32_t Colour(RValue* args, int n)
{
    const double d = VXGetFloat(args, n);
    // Converting a NaN, an infinity or a value beyond 64 bits to int64_t is undefined, so these
    // give 0 first. The limit lies just under 2^63, about 9.223e18.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    // Going through a signed 64-bit value lets negatives wrap: -1 becomes 0xFFFFFFFF, and 255.9
    // becomes 255.
    return uint32_t(int64_t(d));
}

bool Flag(RValue* args, int n)
{
    const float f = VXGetFloat(args, n);
    return f != 0.0f;  // a NaN counts as true
}

// READ is called with the arguments and index 1, so any reader of that shape fits, such as Colour
// or Flag. It runs only when the tile exists, and the result is -1 even after a successful store.
#define TILE_SET(FN, NAME, FIELD, READ)                                  \
    LAYER_BUILTIN(FN)                                                    \
    {                                                                    \
        result = MakeReal(-1);                                           \
        if (!Quoted(argc, 2, NAME)) return;                              \
        if (CLayerTileElement* t = Tile(args)) t->FIELD = READ(args, 1); \
    }
// EXPR may use t, the tile found by the macro. A missing tile leaves -1, which a tile's own x or y
// can equal too, so -1 alone does not prove that the tile is missing.
#define TILE_GET(FN, NAME, EXPR)                                        \
    LAYER_BUILTIN(FN)                                                   \
    {                                                                   \
        result = MakeReal(-1);                                          \
        if (!Quoted(argc, 1, NAME)) return;                             \
        if (CLayerTileElement* t = Tile(args)) result = MakeReal(EXPR); \
    }

// Each row pairs a field with the reader for its type. Reading the blend with VXGetInt32, for
// instance, would skip the handling of large values in Colour.
TILE_SET(F_LayerTileChange, "layer_tile_change", m_index, VXGetInt32)
TILE_SET(F_LayerTileXscale, "layer_tile_xscale", m_xscale, VXGetFloat)
TILE_SET(F_LayerTileYscale, "layer_tile_yscale", m_yscale, VXGetFloat)
TILE_SET(F_LayerTileBlend, "layer_tile_blend", m_blend, Colour)
TILE_SET(F_LayerTileAlpha, "layer_tile_alpha", m_alpha, VXGetFloat)
TILE_SET(F_LayerTileX, "layer_tile_x", m_x, VXGetFloat)
TILE_SET(F_LayerTileY, "layer_tile_y", m_y, VXGetFloat)
TILE_SET(F_LayerTileVisible, "layer_tile_visible", m_visible, Flag)

TILE_GET(F_LayerTileGetSprite, "layer_tile_get_sprite", t->m_index)
TILE_GET(F_LayerTileGetXscale, "layer_tile_get_xscale", t->m_xscale)
TILE_GET(F_LayerTileGetYscale, "layer_tile_get_yscale", t->m_yscale)
TILE_GET(F_LayerTileGetBlend, "layer_tile_get_blend", t->m_blend)
TILE_GET(F_LayerTileGetAlpha, "layer_tile_get_alpha", t->m_alpha)
TILE_GET(F_LayerTileGetX, "layer_tile_get_x", t->m_x)
TILE_GET(F_LayerTileGetY, "layer_tile_get_y", t->m_y)
TILE_GET(F_LayerTileGetVisible, "layer_tile_get_visible", t->m_visible ? 1 : 0)

LAYER_BUILTIN(F_LayerTileRegion)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 5, "layer_tile_region")) return;
    if (CLayerTileElement* t = Tile(args)) {
        // The whole rectangle is replaced at once: left, top, width, height. The tile's position
        // and scale are not touched.
        t->m_xo = VXGetInt32(args, 1);
        t->m_yo = VXGetInt32(args, 2);
        t->m_w = VXGetInt32(args, 3);
        t->m_h = VXGetInt32(args, 4);
    }
}

LAYER_BUILTIN(F_LayerTileGetRegion)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, "layer_tile_get_region")) return;
    if (CLayerTileElement* t = Tile(args)) {
        // The order matches the arguments of layer_tile_region, so entries 0 to 3 can be passed
        // back to it unchanged. The int fields fit a double exactly.
        const double region[4] = {double(t->m_xo), double(t->m_yo), double(t->m_w), double(t->m_h)};
        LayerArgs_RealArray(result, region, 4);
    }
}

LAYER_BUILTIN(F_LayerInstanceGetInstance)
{
    // The default here is -4, unlike the -1 of the tile built-ins, and it also covers an element
    // of another kind.
    result = MakeReal(-4);
    if (!LayerArgs_Count(argc, 1, "layer_instance_get_instance")) return;
    if (auto* e = static_cast<CLayerInstanceElement*>(LayerArgs_Element(args, 0, LAYER_ELEMENT_INSTANCE)))
        result = MakeReal(e->m_instanceID);
}

// The tileset built-ins need the tilesets of the modules above; unset, they answer -1.
void Forward(TRoutine routine, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // Set before the routine runs, so a routine that writes no result answers -1 as well. The
    // argument count is not checked here but left to the routine.
    result = MakeReal(-1);
    if (routine) routine(result, self, other, argc, args);
}
void F_TilesetGetTexture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Forward(g_pfnTilesetGetTextureBuiltin, result, self, other, argc, args);
}
// Registered for scripts as tileset_get_uvs, despite the name of the function.
void F_TilesetGetBaseUV(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Forward(g_pfnTilesetGetUVsBuiltin, result, self, other, argc, args);
}
void F_TilesetGetName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Forward(g_pfnTilesetGetNameBuiltin, result, self, other, argc, args);
}

}  // namespace

// Kept apart from the tile built-ins so that the caller can choose where each group is registered.
void Layer_AddTilesetBuiltins()
{
    Function_Add("tileset_get_texture", F_TilesetGetTexture, 1, true);
    Function_Add("tileset_get_uvs", F_TilesetGetBaseUV, 1, true);
    Function_Add("tileset_get_name", F_TilesetGetName, 1, true);
}

void Layer_AddTileBuiltins()
{
    // The 2 is the larger of the two counts accepted; the handler itself also takes a call with
    // one argument. In the other rows the number equals the count the handler requires.
    Function_Add("layer_tile_exists", F_LayerTileExists, 2, true);
    Function_Add("layer_tile_create", F_LayerTileCreate, 8, true);
    Function_Add("layer_tile_destroy", F_LayerTileDestroy, 1, true);
    Function_Add("layer_tile_change", F_LayerTileChange, 2, true);
    Function_Add("layer_tile_xscale", F_LayerTileXscale, 2, true);
    Function_Add("layer_tile_yscale", F_LayerTileYscale, 2, true);
    Function_Add("layer_tile_blend", F_LayerTileBlend, 2, true);
    Function_Add("layer_tile_alpha", F_LayerTileAlpha, 2, true);
    Function_Add("layer_tile_x", F_LayerTileX, 2, true);
    Function_Add("layer_tile_y", F_LayerTileY, 2, true);
    Function_Add("layer_tile_region", F_LayerTileRegion, 5, true);
    Function_Add("layer_tile_visible", F_LayerTileVisible, 2, true);
    Function_Add("layer_tile_get_sprite", F_LayerTileGetSprite, 1, true);
    Function_Add("layer_tile_get_xscale", F_LayerTileGetXscale, 1, true);
    Function_Add("layer_tile_get_yscale", F_LayerTileGetYscale, 1, true);
    Function_Add("layer_tile_get_blend", F_LayerTileGetBlend, 1, true);
    Function_Add("layer_tile_get_alpha", F_LayerTileGetAlpha, 1, true);
    Function_Add("layer_tile_get_x", F_LayerTileGetX, 1, true);
    Function_Add("layer_tile_get_y", F_LayerTileGetY, 1, true);
    Function_Add("layer_tile_get_region", F_LayerTileGetRegion, 1, true);
    Function_Add("layer_tile_get_visible", F_LayerTileGetVisible, 1, true);
    Function_Add("layer_instance_get_instance", F_LayerInstanceGetInstance, 1, true);
}
