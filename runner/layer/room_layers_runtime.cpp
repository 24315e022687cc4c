// What a room's elements need while the room runs: instances bound to their elements, legacy
// tiles laid out in tile blocks, sequence instances started; and all of it undone at room end so
// a persistent room can start again.
#include <cstring>

#include "runner/core/console.h"
#include "runner/instance/instance.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/run_state.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/layer_lists.h"
#include "runner/layer/room_layers.h"

CInstance* CLayerManager::m_pScriptInstance = nullptr;

namespace {

CInstance* LiveInstance(int id)
{
    if (id < 0) return nullptr;
    CInstance* inst = CInstance::Find(id);
    return inst && !(inst->i_flags & INSTF_DESTROYED) ? inst : nullptr;
}

}  // namespace

void CLayerManager::BuildInstanceElementRuntimeData(SRoomLayers* room, CLayer* layer, CLayerInstanceElement* e)
{
    CInstance* inst = LiveInstance(e->m_instanceID);
    if (!inst) return;
    if (inst->i_layerid != -1 && (inst->i_flags & INSTF_ON_LAYER)) {
        CLayer* old = GetLayerFromID(room, inst->i_layerid);
        for (CLayerElementBase* o = old ? old->m_pFirstElement : nullptr; o; o = o->m_flink) {
            auto* oe = static_cast<CLayerInstanceElement*>(o);
            if (o == e || o->m_type != LAYER_ELEMENT_INSTANCE || oe->m_pInstance != inst) continue;
            // Its entries go with it, the instance map's too: an entry naming a pooled record
            // would be taken up again by the next placement of this instance.
            DropInstanceElement(room, old, oe);
            break;
        }
    }
    e->m_pInstance = inst;
    inst->i_layerid = layer->m_id;
    inst->i_flags |= INSTF_ON_LAYER;
    Layer_MapPut(room->m_InstanceElementLookup, e->m_instanceID, e);
    e->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildOldTilemapElementRuntimeData(SRoomLayers*, CLayer*, CLayerOldTilemapElement* e)
{
    const auto* block = static_cast<const uint8_t*>(e->m_pTiles);
    uint32_t n = 0;
    if (block) std::memcpy(&n, block, 4);
    e->m_slabs = GetTilesFromPool(int(n));
    e->m_tileCount = int32_t(n);
    CTileSlab* slab = e->m_slabs.m_pFirst;
    for (uint32_t i = 0; i < n && slab; ++i) {
        const uint8_t* rec = nullptr;
        std::memcpy(&rec, block + 4 + sizeof(void*) * i, sizeof(void*));
        int32_t w[12];
        std::memcpy(w, rec, sizeof w);
        CTileSlot& t = slab->m_tiles[i % TILE_SLAB_SLOTS];
        t.x = float(w[0]);
        t.y = float(w[1]);
        t.index = w[2];
        t.sourceLeft = w[3];
        t.sourceTop = w[4];
        t.width = w[5];
        t.height = w[6];
        t.depth = float(w[7]);
        t.id = w[8];
        std::memcpy(&t.xscale, &w[9], 4);
        std::memcpy(&t.yscale, &w[10], 4);
        const auto c = uint32_t(w[11]);
        t.blend = c & 0xFFFFFF;
        t.alpha = float(c >> 24) / 255.0f;
        t.visible = true;
        ++slab->m_used;
        if (i % TILE_SLAB_SLOTS == TILE_SLAB_SLOTS - 1) slab = slab->m_pNext;
    }
    e->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildSequenceElementRuntimeData(SRoomLayers* room, CLayer*, CLayerSequenceElement* e)
{
    const int id =
        g_LayerHooks.startSequenceInstance
            ? g_LayerHooks.startSequenceInstance(room, e->m_id, e->m_sequenceIndex, e->m_headPosition, e->m_speedScale)
            : -1;
    if (id < 0) {
        if (dbg_csol) dbg_csol->Output("Couldn't create new sequence instance for layer element\n");
        return;
    }
    e->m_instanceIndex = id;
    e->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildElementRuntimeData(SRoomLayers* room, CLayer* layer, CLayerElementBase* element)
{
    if (!room || !layer || !element || element->m_bRuntimeDataInitialised) return;
    switch (element->m_type) {
    case LAYER_ELEMENT_INSTANCE:
        BuildInstanceElementRuntimeData(room, layer, static_cast<CLayerInstanceElement*>(element));
        break;
    case LAYER_ELEMENT_OLD_TILEMAP:
        BuildOldTilemapElementRuntimeData(room, layer, static_cast<CLayerOldTilemapElement*>(element));
        break;
    case LAYER_ELEMENT_SEQUENCE:
        BuildSequenceElementRuntimeData(room, layer, static_cast<CLayerSequenceElement*>(element));
        break;
    default:
        element->m_bRuntimeDataInitialised = true;
    }
}

namespace {
constexpr int kFlagsAhead = 8;
}  // namespace

// The deactivated instances on a room's layers are the deactivated ones of the id table and those
// of the room's deactive list (a sleeping room's, which wake without their ids): with none of
// either no layer has an element to move, and the walk of every element is spared.
void CLayerManager::BuildRoomLayerRuntimeData(SRoomLayers* room, bool deactiveListEmpty)
{
    if (!room || !g_isPelk) return;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
        for (CLayerElementBase* e = l->m_pFirstElement; e;) {
            // A binding may drop another instance element of this very layer.
            CLayerElementBase* next = e->m_flink;
            BuildElementRuntimeData(room, l, e);
            e = next;
        }
    bool anyDeactivated = !deactiveListEmpty;
    if (Hash* ids = CInstance::ms_ID2Instance)
        for (int b = 0; b < ids->BucketCount(); ++b) {
            // The flags of a room's thousands of instances are long out of the cache by now: those
            // a few buckets on are asked for while these are read. A fetch never faults.
            if (b + kFlagsAhead < ids->BucketCount())
                for (const Hash::Node* n = ids->BucketAt(b + kFlagsAhead).head; n; n = n->next)
                    if (n->value) __builtin_prefetch(&static_cast<const CInstance*>(n->value)->i_flags);
            for (Hash::Node* n = ids->BucketAt(b).head; n; n = n->next) {
                auto* inst = static_cast<CInstance*>(n->value);
                if (!inst) continue;
                if (!(inst->i_flags & INSTF_DESTROYED)) AddInstance(room, inst);
                if (inst->i_flags & INSTF_DEACTIVATED) anyDeactivated = true;
            }
        }
    if (!anyDeactivated) return;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext) SortDeactivatedInstances(l);
}

void CLayerManager::CleanRoomLayerRuntimeData(SRoomLayers* room)
{
    if (!room) return;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
        for (CLayerElementBase* e = l->m_pFirstElement; e; e = e->m_flink) CleanElementRuntimeData(room, e);
    if (m_pScriptInstance && g_LayerHooks.dropScriptInstance) g_LayerHooks.dropScriptInstance(m_pScriptInstance);
    m_pScriptInstance = nullptr;
}
