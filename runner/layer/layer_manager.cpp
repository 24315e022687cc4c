// The pools, the ids, and the two list rules every change to a room's layers goes through: layers
// in ascending depth, and elements ordered active instances, other elements, deactivated instances.
#include <algorithm>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/layer_lists.h"
#include "runner/layer/room_layers.h"

// The pools and id counters are static, so the layers and elements of all rooms draw on the same
// ones.
ObjectPool<CLayer> CLayerManager::m_LayerPool(32);
ObjectPool<CLayerBackgroundElement> CLayerManager::m_BackgroundElementPool(32);
ObjectPool<CLayerInstanceElement> CLayerManager::m_InstanceElementPool(256);
ObjectPool<CLayerOldTilemapElement> CLayerManager::m_OldTilemapElementPool(32);
ObjectPool<CLayerSpriteElement> CLayerManager::m_SpriteElementPool(64);
ObjectPool<CLayerTilemapElement> CLayerManager::m_TilemapElementPool(32);
ObjectPool<CLayerParticleElement> CLayerManager::m_ParticleElementPool(32);
ObjectPool<CLayerTileElement> CLayerManager::m_TileElementPool(1024);
ObjectPool<CLayerSequenceElement> CLayerManager::m_SequenceElementPool(32);
ObjectPool<CTileSlab> CLayerManager::m_TilePool(32);
int CLayerManager::m_CurrentLayerID = 0;
// A floor for layer ids: NewLayerID gives ids above both this and the last id it gave.
int CLayerManager::m_LayerIDWatermark = 0;
int CLayerManager::m_CurrentElementID = 0;
bool CLayerManager::m_bInitialised = false;
bool CLayerManager::m_ForceDepth = false;
float CLayerManager::m_ForcedDepth = 0.0f;
uint32_t CLayerManager::m_TiledataMask = 0x7FFFFFFF;
// At -1, GetTargetRoomObj answers with the running room, as it also does when the room hook has no
// room for the index set here.
int CLayerManager::m_nTargetRoom = -1;

void CLayerManager::Init()
{
    // Guards the pools alone: a second Init without a Close between them must not fill them again.
    if (!m_bInitialised) {
        m_LayerPool.Fill();
        m_BackgroundElementPool.Fill();
        m_InstanceElementPool.Fill();
        m_OldTilemapElementPool.Fill();
        m_SpriteElementPool.Fill();
        m_TilemapElementPool.Fill();
        m_ParticleElementPool.Fill();
        m_TileElementPool.Fill();
        m_SequenceElementPool.Fill();
        m_TilePool.Fill();
        m_bInitialised = true;
    }
    // Outside the guard, so the mask goes back to this value even when the pools are already
    // filled.
    m_TiledataMask = 0x7FFFFFFF;
}

void CLayerManager::Close()
{
    // Layers and old tilemaps hold memory of their own: only pooled records are reset, so every
    // record still carries what it held.
    m_LayerPool.ForEachRecord([](CLayer* l) { l->Release(); });
    // The pointer is cleared with the free, so nothing that meets the record later can free the
    // same tiles again.
    m_OldTilemapElementPool.ForEachRecord([](CLayerOldTilemapElement* e) {
        VXFree(e->m_pTiles);
        e->m_pTiles = nullptr;
    });
    // The pools go only after the two passes above, which need the records to reach the memory
    // they hold.
    m_LayerPool.Destroy();
    m_BackgroundElementPool.Destroy();
    m_InstanceElementPool.Destroy();
    m_OldTilemapElementPool.Destroy();
    m_SpriteElementPool.Destroy();
    m_TilemapElementPool.Destroy();
    m_ParticleElementPool.Destroy();
    m_TileElementPool.Destroy();
    m_SequenceElementPool.Destroy();
    m_TilePool.Destroy();
    // Lets the next Init fill the pools again. The id counters are left alone, so ids carry on
    // from where they were.
    m_bInitialised = false;
}

void CLayerManager::SetLayerIndexWatermark(int watermark) { m_LayerIDWatermark = watermark; }

int CLayerManager::NewLayerID()
{
    // With the last id at 5 and the watermark at 100 the next ids are 101 and 102; a watermark
    // below the last id changes nothing. From counters at 0 the first layer id is 1.
    m_CurrentLayerID = std::max(m_CurrentLayerID, m_LayerIDWatermark) + 1;
    return m_CurrentLayerID;
}

// The layer needs its id and depth before it comes here, since the depth picks the place and the
// id is the lookup key. Among depths 0, 100, 100 and 300, a new layer of depth 100 lands just
// before 300. If all the layers are deeper, the search runs off the front and the new one becomes
// first.
void CLayerManager::InsertLayerIntoActiveList(SRoomLayers* room, CLayer* layer)
{
    if (!room || !layer) return;
    // After every layer of equal depth: the list is drawn from its end, so the newest of equal
    // depths is drawn first, beneath the older ones.
    CLayer* after = room->m_pLastLayer;
    while (after && after->m_depth > layer->m_depth) after = after->m_pPrev;
    Layer_LinkAfter(room, after, layer);
    Layer_MapPut(room->m_LayerLookup, layer->m_id, layer);
}

// The element must not be in a list, since linking overwrites its links without repairing old
// neighbours. Its id, and for an instance element its instance id, must be set already, because
// the lookups are keyed by them. A caller placing a deactivated instance passes atEnd.
void CLayerManager::AddElementToLayer(SRoomLayers* room, CLayer* layer, CLayerElementBase* element, bool atEnd)
{
    if (!room || !layer || !element) return;
    if (atEnd) {
        Layer_AppendElement(layer, element);
    } else if (element->m_type == LAYER_ELEMENT_INSTANCE) {
        // The front is within the run of active instances whatever else the layer holds, so no
        // search is needed; the newest active instance comes first.
        Layer_LinkElementAfter(layer, nullptr, element);
    } else {
        // After the leading run of active instances, before any deactivated ones.
        CLayerElementBase* after = nullptr;
        // In a layer holding active instances A and B, a sprite S and a deactivated instance D, a
        // new tile goes between B and S. An instance element that has no instance yet also ends
        // the run.
        for (CLayerElementBase* e = layer->m_pFirstElement; e && e->m_type == LAYER_ELEMENT_INSTANCE; e = e->m_flink) {
            const CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
            if (!inst || (inst->i_flags & INSTF_DEACTIVATED)) break;
            after = e;
        }
        Layer_LinkElementAfter(layer, after, element);
    }
    element->m_layer = layer;
    Layer_MapPut(room->m_ElementLookup, element->m_id, element);
    // The second lookup leads from an instance id to its element, which is how the instance
    // functions find the element without walking a layer.
    if (element->m_type == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CLayerInstanceElement*>(element);
        Layer_MapPut(room->m_InstanceElementLookup, ie->m_instanceID, ie);
    }
}

// Returns the new id, or -1 when an argument is null, in which case the element is left untouched.
// Any id the element had is overwritten, so this is for elements that are not yet in a room.
int CLayerManager::AddNewElement(SRoomLayers* room, CLayer* layer, CLayerElementBase* element, bool buildRuntimeData)
{
    if (!room || !layer || !element) return -1;
    element->m_id = m_CurrentElementID++;
    AddElementToLayer(room, layer, element, false);
    // The run-time data of instances and old tilemaps is made when a room starts; a sequence added
    // to the running room starts playing at once; the other kinds hold none.
    if (buildRuntimeData && !element->m_bRuntimeDataInitialised) {
        switch (element->m_type) {
        case LAYER_ELEMENT_INSTANCE:
        case LAYER_ELEMENT_OLD_TILEMAP:
            break;
        case LAYER_ELEMENT_SEQUENCE:
            BuildElementRuntimeData(room, layer, element);
            break;
        default:
            element->m_bRuntimeDataInitialised = true;
        }
    }
    return element->m_id;
}

// The element leaves the lookups first, then loses its run-time data, and last is unlinked and
// pooled by the function for its kind. Callers must not read the element afterwards, and must
// fetch the next one from the layer again.
void CLayerManager::RemoveElement(SRoomLayers* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance)
{
    if (!layer || !element) return;
    if (room) {
        Layer_MapDrop(room->m_ElementLookup, element->m_id, element);
        // GetElementFromID compares only the id of this cached element, so a pointer left here
        // could answer for a record that is back in the pool.
        if (room->m_pLastElementLookedUp == element) room->m_pLastElementLookedUp = nullptr;
    }
    // For an instance element this clears m_pInstance, which is why RemoveInstanceElement goes by
    // the instance id when it destroys.
    CleanElementRuntimeData(room, element);
    switch (element->m_type) {
    case LAYER_ELEMENT_BACKGROUND:
        RemoveBackgroundElement(layer, static_cast<CLayerBackgroundElement*>(element));
        break;
    case LAYER_ELEMENT_INSTANCE:
        RemoveInstanceElement(room, layer, static_cast<CLayerInstanceElement*>(element), destroyInstance);
        break;
    case LAYER_ELEMENT_OLD_TILEMAP:
        RemoveOldTilemapElement(layer, static_cast<CLayerOldTilemapElement*>(element));
        break;
    case LAYER_ELEMENT_SPRITE:
        RemoveSpriteElement(layer, static_cast<CLayerSpriteElement*>(element));
        break;
    case LAYER_ELEMENT_TILEMAP:
        RemoveTilemapElement(layer, static_cast<CLayerTilemapElement*>(element));
        break;
    case LAYER_ELEMENT_PARTICLE_SYSTEM:
        RemoveParticleElement(layer, static_cast<CLayerParticleElement*>(element));
        break;
    case LAYER_ELEMENT_TILE:
        RemoveTileElement(layer, static_cast<CLayerTileElement*>(element));
        break;
    case LAYER_ELEMENT_SEQUENCE:
        RemoveSequenceElement(layer, static_cast<CLayerSequenceElement*>(element));
        break;
    default:
        // A kind no pool owns: unlinked only.
        Layer_UnlinkElement(layer, element);
    }
}

void CLayerManager::RemoveBackgroundElement(CLayer* layer, CLayerBackgroundElement* e)
{
    delete e->m_pBackground;
    // Unlinking comes before pooling because it reads the element's links and type, which the pool
    // resets.
    Layer_UnlinkElement(layer, e);
    m_BackgroundElementPool.ReturnToPool(e);
}

void CLayerManager::RemoveInstanceElement(SRoomLayers* room, CLayer* layer, CLayerInstanceElement* e,
                                          bool destroyInstance)
{
    // Copied now because the element is back in its pool by the time the instance is looked up.
    const int id = e->m_instanceID;
    if (room) Layer_MapDrop(room->m_InstanceElementLookup, id, e);
    // Has work only when the clean step was skipped, for an element whose run-time data was not
    // initialised.
    if (CInstance* inst = e->m_pInstance) {
        inst->i_flags &= ~INSTF_ON_LAYER;
        inst->i_layerid = -1;
    }
    // Unlinked and pooled before the instance goes, so destroy events that change this layer
    // never meet the element half removed.
    Layer_UnlinkElement(layer, e);
    m_InstanceElementPool.ReturnToPool(e);
    if (!destroyInstance || id == LAYER_NO_DESTROY_INSTANCE) return;
    // Looked up afresh by id, so an instance that no longer exists is passed over, and one already
    // marked destroyed does not get its destroy events twice.
    CInstance* inst = CInstance::Find(id);
    // A deactivated instance stays in its room without a layer.
    if (inst && !(inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) && g_LayerHooks.destroyInstance)
        g_LayerHooks.destroyInstance(inst);
}

void CLayerManager::RemoveOldTilemapElement(CLayer* layer, CLayerOldTilemapElement* e)
{
    VXFree(e->m_pTiles);
    e->m_pTiles = nullptr;
    // Blocks the clean step did not take back go to the tile pool here.
    for (CTileSlab* s = e->m_slabs.m_pFirst; s;) {
        // Read before the block is returned, since the pool may change the links of a record it
        // takes back.
        CTileSlab* next = s->m_pNext;
        m_TilePool.ReturnToPool(s);
        s = next;
    }
    Layer_UnlinkElement(layer, e);
    m_OldTilemapElementPool.ReturnToPool(e);
}

void CLayerManager::RemoveSpriteElement(CLayer* layer, CLayerSpriteElement* e)
{
    Layer_UnlinkElement(layer, e);
    m_SpriteElementPool.ReturnToPool(e);
}

void CLayerManager::RemoveTilemapElement(CLayer* layer, CLayerTilemapElement* e)
{
    // Tile data may lie inside the game data block, which is not this element's to free; only
    // tiles held elsewhere are released.
    if (!Layer_InGameData(e->m_pTiles)) VXFree(e->m_pTiles);
    Layer_UnlinkElement(layer, e);
    m_TilemapElementPool.ReturnToPool(e);
}

void CLayerManager::RemoveParticleElement(CLayer* layer, CLayerParticleElement* e)
{
    Layer_UnlinkElement(layer, e);
    m_ParticleElementPool.ReturnToPool(e);
}

void CLayerManager::RemoveTileElement(CLayer* layer, CLayerTileElement* e)
{
    Layer_UnlinkElement(layer, e);
    m_TileElementPool.ReturnToPool(e);
}

void CLayerManager::RemoveSequenceElement(CLayer* layer, CLayerSequenceElement* e)
{
    Layer_UnlinkElement(layer, e);
    m_SequenceElementPool.ReturnToPool(e);
}

// Instances go on layers this way only while g_isPelk is set, and one already on a layer is left
// where it is.
void CLayerManager::AddInstance(SRoomLayers* room, CInstance* inst)
{
    if (!room || !inst || !g_isPelk || (inst->i_flags & INSTF_ON_LAYER)) return;
    AddInstanceToLayer(room, LayerForDepthOf(room, inst), inst);
}

// A layer id that still names a layer wins over the depth; ChangeInstanceDepth sets the id to -1
// so that the depth decides. Otherwise the depth is truncated, so 99.7 looks for a layer at 99 and
// -0.5 for one at 0. Only dynamic layers are considered, so a room layer at the same depth is
// passed over and a dynamic one is made beside it.
CLayer* CLayerManager::LayerForDepthOf(SRoomLayers* room, CInstance* inst)
{
    CLayer* layer = inst->i_layerid != -1 ? GetLayerFromID(room, inst->i_layerid) : nullptr;
    if (!layer) {
        const int depth = Layer_DepthOf(inst->i_depth);
        layer = GetLayerWithDepth(room, depth, true);
        if (!layer) layer = AddDynamicLayer(room, depth);
    }
    return layer;
}

// Walks from the tail to the head, moving each deactivated instance to the tail. A list A, d1, B,
// d2, with d1 and d2 deactivated, becomes A, B, d2, d1: the rest keep their order and the
// deactivated ones end up reversed.
void CLayerManager::SortDeactivatedInstances(CLayer* layer)
{
    if (!layer) return;
    CLayerElementBase* stop = layer->m_pLastElement;
    for (CLayerElementBase* e = stop; e;) {
        // Taken before the move, which rewrites the links. Moved elements land behind the walk, so
        // none is met twice.
        CLayerElementBase* prev = e->m_blink;
        if (e->m_type == LAYER_ELEMENT_INSTANCE) {
            const CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
            if (inst && (inst->i_flags & INSTF_DEACTIVATED)) {
                Layer_UnlinkElement(layer, e);
                Layer_AppendElement(layer, e);
            }
        }
        e = prev;
    }
}

// Rounds up to whole blocks: one tile takes one block, and one tile more than TILE_SLAB_SLOTS
// takes two. A count of zero or less gives an empty list. The last block's m_pNext is not written
// here, so walks over the list rely on pool records coming with it null.
CTileSlabList CLayerManager::GetTilesFromPool(int count)
{
    CTileSlabList list;
    for (int n = 0; n < (count + TILE_SLAB_SLOTS - 1) / TILE_SLAB_SLOTS; ++n) {
        CTileSlab* s = m_TilePool.GetFromPool();
        s->m_pPrev = list.m_pLast;
        (list.m_pLast ? list.m_pLast->m_pNext : list.m_pFirst) = s;
        list.m_pLast = s;
        ++list.m_count;
    }
    return list;
}

// One pointer moves one step while the other moves two, so they can meet again only in a loop.
// With three elements whose last links back to the first, they meet after three rounds. An empty
// list has no loop.
bool CLayerManager::ElementsHaveLoop(const CLayerElementBase* first)
{
    const CLayerElementBase* slow = first;
    const CLayerElementBase* fast = first;
    while (fast && fast->m_flink) {
        slow = slow->m_flink;
        fast = fast->m_flink->m_flink;
        if (slow == fast) return true;
    }
    return false;
}

// Equal depths are in order, and a null room or an empty list passes. Only the forward links are
// followed.
bool CLayerManager::IsLayerListInOrder(const SRoomLayers* room)
{
    for (const CLayer* l = room ? room->m_pFirstLayer : nullptr; l && l->m_pNext; l = l->m_pNext)
        if (l->m_pNext->m_depth < l->m_depth) return false;
    return true;
}

// Frees what the layer owns but touches neither its elements nor the room's list, so callers
// unlink it first. The name and effect pointers are cleared, which lets Close run this over
// records without freeing those two twice.
void CLayer::Release()
{
    if (!Layer_InGameData(m_pName)) VXFree(m_pName);
    m_pName = nullptr;
    delete m_pEffectInfo;
    m_pEffectInfo = nullptr;
    FREE_RValue(&m_beginScript);
    FREE_RValue(&m_endScript);
    FREE_RValue(&m_effect);
    DetachProxy();
}
