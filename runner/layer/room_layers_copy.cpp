// A room's layers copied into another room (a room template into its live copy): same layers,
// same element ids, no run-time data, so the copy starts its own when it runs.
#include <cstring>

#include "runner/core/memory.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/layer_lists.h"
#include "runner/layer/room_layers.h"

namespace {

// Rebuilds one room's layer list inside another. The destination is emptied, then the source's
// layers are walked from first to last: each gets a pooled layer, its elements are cloned by a
// switch on their type, and the finished layer is linked at the end and entered in the id lookup.
// Elements and tile slabs come from the manager's pools, while tile cells, tile storage and
// background objects are allocated afresh, so writing them in one room leaves the other alone.
// Layer names that Layer_InGameData accepts are shared by pointer and others duplicated.
char* CopyName(char* name) { return !name || Layer_InGameData(name) ? name : VXStrDup(name); }

// An object counts as a script, and so does a real of 0 or more: 0.0 is a valid script, -1 means
// none.
bool IsScript(const RValue& v)
{
    const uint32_t kind = KIND_RValue(&v);
    if (kind == VALUE_OBJECT) return true;
    return kind == VALUE_REAL && v.val >= 0.0;
}

// The storage block: count, pointers to the records, then the records themselves.
void* CopyTileStorage(const void* from)
{
    uint32_t n = 0;
    std::memcpy(&n, from, 4);
    // The block holds absolute pointers into itself, so one memcpy of the whole would leave the
    // copy pointing at the source's records. With 8-byte pointers and n = 2, head is 4 + 16 = 20,
    // the records sit at 20 and 68, and the block takes 116 bytes.
    const size_t head = 4 + sizeof(void*) * n, each = 12 * 4;
    auto* to = static_cast<uint8_t*>(VXAlloc(head + each * n));
    std::memcpy(to, &n, 4);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* rec = nullptr;
        // The pointers start at offset 4, where an 8-byte pointer isn't aligned, so they are moved
        // with memcpy instead of being read through a cast.
        std::memcpy(&rec, static_cast<const uint8_t*>(from) + 4 + sizeof(void*) * i, sizeof(void*));
        uint8_t* mine = to + head + each * i;
        std::memcpy(mine, rec, each);
        std::memcpy(to + 4 + sizeof(void*) * i, &mine, sizeof(void*));
    }
    return to;
}

// Gives an element with its type's own fields filled; the caller still has to set the id and link
// it. Null means there is nothing to copy: an unhandled type, a background without data, or an old
// tilemap with neither storage nor slabs.
CLayerElementBase* CopyElement(const CLayerElementBase* from)
{
    switch (from->m_type) {
    case LAYER_ELEMENT_BACKGROUND: {
        auto* s = static_cast<const CLayerBackgroundElement*>(from);
        if (!s->m_pBackground) return nullptr;
        CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
        e->m_pBackground = new CBackKV2(*s->m_pBackground);
        e->m_pName = s->m_pName;
        return e;
    }
    case LAYER_ELEMENT_INSTANCE: {
        CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
        // Only the id is carried over. The pointer to the live instance is found from it when
        // BuildInstanceElementRuntimeData binds the copy.
        e->m_instanceID = static_cast<const CLayerInstanceElement*>(from)->m_instanceID;
        return e;
    }
    case LAYER_ELEMENT_OLD_TILEMAP: {
        auto* s = static_cast<const CLayerOldTilemapElement*>(from);
        if (!s->m_pTiles && !s->m_slabs.m_pFirst) return nullptr;
        CLayerOldTilemapElement* e = CLayerManager::GetNewOldTilemapElement();
        if (s->m_pTiles) e->m_pTiles = CopyTileStorage(s->m_pTiles);
        if (s->m_slabs.m_pFirst) {
            for (const CTileSlab* b = s->m_slabs.m_pFirst; b; b = b->m_pNext) {
                CTileSlab* c = CLayerManager::m_TilePool.GetFromPool();
                std::memcpy(c->m_tiles, b->m_tiles, sizeof c->m_tiles);
                c->m_used = b->m_used;
                // Slabs are appended so that the tiles keep their order. For the first one m_pLast
                // is still null and it becomes m_pFirst; later ones hang off the previous last.
                c->m_pPrev = e->m_slabs.m_pLast;
                (e->m_slabs.m_pLast ? e->m_slabs.m_pLast->m_pNext : e->m_slabs.m_pFirst) = c;
                e->m_slabs.m_pLast = c;
                ++e->m_slabs.m_count;
            }
            // The copied slabs already hold laid-out tiles. With the flag set,
            // BuildElementRuntimeData returns early; without it, m_slabs would be replaced by new
            // slabs filled from m_pTiles.
            e->m_bRuntimeDataInitialised = true;
        }
        return e;
    }
    case LAYER_ELEMENT_SPRITE: {
        auto* s = static_cast<const CLayerSpriteElement*>(from);
        CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
        e->m_spriteIndex = s->m_spriteIndex;
        e->m_imageIndex = s->m_imageIndex;
        e->m_imageSpeed = s->m_imageSpeed;
        e->m_speedType = s->m_speedType;
        e->m_imageScaleX = s->m_imageScaleX;
        e->m_imageScaleY = s->m_imageScaleY;
        e->m_imageAngle = s->m_imageAngle;
        e->m_imageBlend = s->m_imageBlend;
        e->m_imageAlpha = s->m_imageAlpha;
        e->m_x = s->m_x;
        e->m_y = s->m_y;
        e->m_pName = s->m_pName;
        e->m_sequencePos = s->m_imageIndex;
        return e;
    }
    case LAYER_ELEMENT_TILEMAP: {
        auto* s = static_cast<const CLayerTilemapElement*>(from);
        CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
        e->m_tilesetIndex = s->m_tilesetIndex;
        e->m_x = s->m_x;
        e->m_y = s->m_y;
        e->m_mapWidth = s->m_mapWidth;
        e->m_mapHeight = s->m_mapHeight;
        e->m_frame = s->m_frame;
        e->m_pName = s->m_pName;
        // A negative size counts as 0, because converting it to size_t would give a huge cell
        // count.
        const size_t cells =
            size_t(s->m_mapWidth > 0 ? s->m_mapWidth : 0) * size_t(s->m_mapHeight > 0 ? s->m_mapHeight : 0);
        if (cells && s->m_pTiles) {
            // The copy's own cells: writing them leaves the room template as it was.
            e->m_pTiles = static_cast<uint32_t*>(VXAlloc(cells * 4));
            std::memcpy(e->m_pTiles, s->m_pTiles, cells * 4);
        } else {
            // Without cells both sizes drop to 0, so they agree with the missing cell array.
            e->m_mapWidth = e->m_mapHeight = 0;
        }
        return e;
    }
    case LAYER_ELEMENT_PARTICLE_SYSTEM: {
        auto* s = static_cast<const CLayerParticleElement*>(from);
        CLayerParticleElement* e = CLayerManager::GetNewParticleElement();
        e->m_systemID = s->m_systemID;
        e->m_pName = s->m_pName;
        return e;
    }
    case LAYER_ELEMENT_TILE: {
        CLayerTileElement* e = CLayerManager::GetNewTileElement();
        *e = *static_cast<const CLayerTileElement*>(from);
        // The assignment above also brought the source's layer and list links. They are cleared so
        // that the copy never points into the source's element list.
        e->m_layer = nullptr;
        e->m_flink = e->m_blink = nullptr;
        return e;
    }
    case LAYER_ELEMENT_SEQUENCE: {
        auto* s = static_cast<const CLayerSequenceElement*>(from);
        CLayerSequenceElement* e = CLayerManager::GetNewSequenceElement();
        e->m_pName = s->m_pName;
        e->m_sequenceIndex = s->m_sequenceIndex;
        // Replaced by the new instance's id once BuildSequenceElementRuntimeData starts one for
        // the copy.
        e->m_instanceIndex = s->m_instanceIndex;
        e->m_speedScale = s->m_speedScale;
        e->m_speedType = s->m_speedType;
        e->m_scaleX = s->m_scaleX;
        e->m_scaleY = s->m_scaleY;
        e->m_angle = s->m_angle;
        e->m_blend = s->m_blend;
        e->m_alpha = s->m_alpha;
        e->m_x = s->m_x;
        e->m_y = s->m_y;
        e->m_headPosition = s->m_headPosition;
        return e;
    }
    default:
        return nullptr;
    }
}

}  // namespace

void CLayerManager::DuplicateRoomLayers(SRoomLayers* dest, const SRoomLayers* source)
{
    // A room copied onto itself has to stop here, since the cleaning below would empty the source
    // before it is read.
    if (!dest || !source || dest == source) return;
    CleanRoomLayers(dest);
    for (const CLayer* s = source->m_pFirstLayer; s; s = s->m_pNext) {
        CLayer* layer = m_LayerPool.GetFromPool();
        layer->m_id = s->m_id;
        layer->m_depth = s->m_depth;
        layer->m_xoffset = s->m_xoffset;
        layer->m_yoffset = s->m_yoffset;
        layer->m_hspeed = s->m_hspeed;
        layer->m_vspeed = s->m_vspeed;
        layer->m_visible = s->m_visible;
        layer->SetBeginScript(&s->m_beginScript);
        layer->SetEndScript(&s->m_endScript);
        // Through the layer, so the collector sees the copy hold the effect object too.
        layer->SetEffect(&s->m_effect);
        layer->m_shaderID = s->m_shaderID;
        if (s->m_pEffectInfo) layer->m_pEffectInfo = new CLayerEffectInfo(*s->m_pEffectInfo);
        // One script instance serves the layers together: the first layer with a script makes it,
        // and later ones find m_pScriptInstance set. CleanRoomLayerRuntimeData drops it.
        if ((IsScript(s->m_beginScript) || IsScript(s->m_endScript)) && !m_pScriptInstance &&
            g_LayerHooks.makeScriptInstance)
            m_pScriptInstance = g_LayerHooks.makeScriptInstance();
        layer->m_pName = CopyName(s->m_pName);
        for (const CLayerElementBase* se = s->m_pFirstElement; se; se = se->m_flink) {
            CLayerElementBase* e = CopyElement(se);
            if (!e) continue;
            // Set before linking, so AddElementToLayer sees the element under its final id.
            e->m_id = se->m_id;
            // Appended: linking each at the front would turn the drawing order round on every copy.
            AddElementToLayer(dest, layer, e, true);
        }
        // At the end, in the source's order, whatever the depths say.
        Layer_LinkAfter(dest, dest->m_pLastLayer, layer);
        Layer_MapPut(dest->m_LayerLookup, layer->m_id, layer);
    }
}
