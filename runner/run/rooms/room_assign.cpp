// Building a live copy of a room: settings by value, instances from the creation records, and
// copies of the source's own instances.
#include <cstring>
#include <vector>

#include "runner/core/code_call_entry.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/object_table.h"
#include "runner/core/populate_ahead.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_pool.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/room_instances.h"
#include "runner/layer/layer_chunks.h"
#include "runner/run/rooms/effect_wiring.h"
#include "runner/layer/room_layers.h"
#include "runner/physics/physics_world.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room.h"

void Room_AddCollectorRoot(VXObjectBase* obj);

namespace {

char* Dup(const char* s) { return s ? VXStrDup(s) : nullptr; }

// A pointer list of n entries followed by copies of the n records, in one block.
template <typename R>
R** CopyRecords(R* const* source, int n)
{
    if (!source || n <= 0) return nullptr;
    auto* block = static_cast<uint8_t*>(VXAlloc(sizeof(R*) * n + sizeof(R) * n));
    R** ptrs = reinterpret_cast<R**>(block);
    R* recs = reinterpret_cast<R*>(block + sizeof(R*) * n);
    for (int i = 0; i < n; ++i) {
        std::memcpy(&recs[i], source[i], sizeof(R));
        ptrs[i] = &recs[i];
    }
    return ptrs;
}

// Sizes the tables placing fills for `count` more instances, once: the instance pool, the
// object table, the id table, the layers' element lookups, the youngest generation's roots (see
// Room_AddCollectorRoot) and the global object container that every listed instance joins, whose
// two tables otherwise doubled a dozen times on the way to a room of tens of thousands.
void ReserveForPlacing(CRoom* room, int count)
{
    if (count <= 0) return;
    Instance_ReserveSlots(count);
    g_slotObjects.Reserve(count);
    Instance_ReserveIds(count);
    CLayerManager::ReserveInstanceElements(room, count);
    if (g_fGarbageCollection) {
        auto* roots = g_GCGens[0].m_roots;
        roots->Reserve(roots->GetUsedCount() + count);
        ReserveGlobalObjects(count);
    }
}

bool CarriedOver(int id)
{
    CInstance* inst = CInstance::Find(id);
    return inst && (inst->i_flags & INSTF_PERSISTENT);
}

}  // namespace

void CRoom::Assign(CRoom* source, bool clearFirst, bool makeInstances)
{
    if (clearFirst) Clear();
    if (!source) return;

    if (source != this) {
        char* caption = Dup(source->m_pCaption);
        char* marker = Dup(source->m_pCodeMarker);
        VXFree(m_pCaption);
        VXFree(m_pCodeMarker);
        m_pCaption = caption;
        m_pCodeMarker = marker;
        m_width = source->m_width;
        m_height = source->m_height;
        m_speed = source->m_speed;
        m_persistent = source->m_persistent;
        m_colour = source->m_colour;
        m_showColour = source->m_showColour;
        m_pCode = source->m_pCode;
        m_physicsWorld = source->m_physicsWorld;
        m_physicsGravityX = source->m_physicsGravityX;
        m_physicsGravityY = source->m_physicsGravityY;
        m_physicsPixToMeters = source->m_physicsPixToMeters;
        // The live copy gets a world of its own with the template's settings.
        delete m_pPhysics;
        m_pPhysics = source->m_pPhysics ? new CPhysicsWorld(source->m_pPhysics) : nullptr;
        m_enableViews = source->m_enableViews;
        m_clearScreen = source->m_clearScreen;
        m_clearDisplayBuffer = source->m_clearDisplayBuffer;
        for (int i = 0; i < 8; ++i) {
            m_Backgrounds[i] = source->m_Backgrounds[i];
            m_Views[i] = source->m_Views[i];
            // Each live view moves a camera of its own.
            if (g_isPelk) {
                CCamera* camera = g_CM.CloneCamera(source->m_Views[i].cameraId);
                m_Views[i].cameraId = camera ? camera->GetID() : -1;
            }
        }
    }
    ClearEffectLayerIDs();
    CLayerManager::DuplicateRoomLayers(this, source);
    Effects_ListRoomLayers(this);

    // The source's record lists, taken before this room's own may be replaced.
    VXRoomInstance** instanceRecords = source->m_ppInstanceRecords;
    int instanceRecordCount = source->m_instanceRecordCount;
    VXRoomTile** tileRecords = source->m_ppTileRecords;
    int tileRecordCount = source->m_tileRecordCount;
    const bool sourceHasRecord = source->m_pRecord != nullptr;

    if (m_ownsRecords) {
        VXRoomInstance** instances = CopyRecords(instanceRecords, instanceRecordCount);
        VXRoomTile** tiles = CopyRecords(tileRecords, tileRecordCount);
        int speed = source->m_speed;
        CreateWADStorage();
        reinterpret_cast<int32_t*>(m_pRecord)[4] = speed;
        m_ppInstanceRecords = instances;
        m_instanceRecordCount = instances ? instanceRecordCount : 0;
        m_ownsInstanceList = instances != nullptr;
        m_ppTileRecords = tiles;
        m_tileRecordCount = tiles ? tileRecordCount : 0;
        m_ownsTileList = tiles != nullptr;
        m_tileCount = m_tileRecordCount;
        instanceRecords = m_ppInstanceRecords;
        tileRecords = m_ppTileRecords;
    } else if (source != this) {
        m_pRecord = source->m_pRecord;
        m_ppInstanceRecords = source->m_ppInstanceRecords;
        m_instanceRecordCount = source->m_instanceRecordCount;
        m_ppTileRecords = source->m_ppTileRecords;
        m_tileRecordCount = source->m_tileRecordCount;
        m_ownsInstanceList = m_ownsTileList = false;
    }

    if (makeInstances && sourceHasRecord) {
        // Room start must stay linear in the placed instances: room the pending list once.
        if (instanceRecordCount > 0) {
            const size_t bytes = sizeof(SRoomCreatedInstance) * size_t(m_pendingCreateCount + instanceRecordCount);
            if (m_pPendingCreate) {
                m_pPendingCreate = static_cast<SRoomCreatedInstance*>(VXRealloc(m_pPendingCreate, bytes));
            } else {
                // Every entry is written before it is read: not zeroed, and backed ahead.
                m_pPendingCreate = static_cast<SRoomCreatedInstance*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
                if (m_pPendingCreate) Memory_PopulateAhead(m_pPendingCreate, bytes);
                else m_pPendingCreate = static_cast<SRoomCreatedInstance*>(VXRealloc(nullptr, bytes));
            }
            ReserveForPlacing(this, instanceRecordCount);
        }
        // Their root entries wait for the end of the run: nothing collects while the room fills,
        // and the room's own lists hold the instances for the collector meanwhile.
        SRoomRootRun roots(instanceRecordCount);
        InstanceSlotRun slots(instanceRecordCount);
        BeginPlacing();
        for (int i = 0; i < instanceRecordCount; ++i) {
            const VXRoomInstance* r = instanceRecords[i];
            if (r->object < 0 || CarriedOver(r->id)) continue;
            CInstance* inst = CInstance::Alloc(float(r->x), float(r->y), r->id, r->object, true);
            inst->SetImageScaleX(r->xscale);
            inst->SetImageScaleY(r->yscale);
            inst->i_imagespeed = r->imageSpeed;
            inst->SetImageIndexExt(float(r->imageIndex));
            inst->i_imageblend = r->colour & 0xFFFFFF;
            inst->i_imagealpha = float(r->colour >> 24) / 255.0f;
            inst->SetImageAngle(r->rotation);
            PlaceRecorded(inst, roots);
            CollisionTree_Placed(this, inst);
            m_pPendingCreate[m_pendingCreateCount++] = {r->id, Code_GetEntry(r->preCreateCode),
                                                        Code_GetEntry(r->creationCode), inst};
        }
        EndPlacing();
        Room_AddCollectorRoots(roots);
        m_tileCount = 0;
        for (int i = 0; i < tileRecordCount; ++i) {
            const VXRoomTile* t = tileRecords[i];
            RTile live;
            live.x = float(t->x);
            live.y = float(t->y);
            live.index = t->index;
            live.sourceX = t->sourceX;
            live.sourceY = t->sourceY;
            live.width = t->width;
            live.height = t->height;
            live.depth = float(t->depth);
            live.xscale = t->xscale;
            live.yscale = t->yscale;
            live.blend = int32_t(t->colour & 0xFFFFFF);
            live.alpha = float(t->colour >> 24) / 255.0f;
            live.visible = true;
            if (m_tileCount == m_tileCapacity) {
                m_tileCapacity = m_tileCapacity < 16 ? 16 : m_tileCapacity * 2;
                m_pTiles = static_cast<RTile*>(VXRealloc(m_pTiles, sizeof(RTile) * m_tileCapacity));
            }
            live.id = t->id;
            m_pTiles[m_tileCount++] = live;
        }
    } else if (!m_ownsRecords && source != this && source->m_tileCount > 0) {
        m_pTiles = static_cast<RTile*>(VXRealloc(m_pTiles, sizeof(RTile) * source->m_tileCount));
        std::memcpy(m_pTiles, source->m_pTiles, sizeof(RTile) * source->m_tileCount);
        m_tileCount = m_tileCapacity = source->m_tileCount;
    }

    if (source == this) return;
    for (CInstance* from = source->m_Active.head; from; from = from->i_activenext) {
        CInstance* inst = CInstance::Alloc(from->i_x, from->i_y, from->i_id, from->i_objindex, false);
        inst->Assign(from, true);
        inst->SetID(from->i_id, true);
        Room_AddCollectorRoot(inst);
        AddActive(inst);
    }
    for (CInstance* from = source->m_Deactive.head; from; from = from->i_activenext) {
        CInstance* inst = CInstance::Alloc(from->i_x, from->i_y, from->i_id, from->i_objindex, false);
        inst->Assign(from, false);
        inst->SetID(from->i_id, true);
        Room_AddCollectorRoot(inst);
        AddDeactive(inst);
        inst->i_flags |= INSTF_IN_DEACTIVE_LIST;
    }
}
