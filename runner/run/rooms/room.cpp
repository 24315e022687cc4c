/*
 * Handles what a room owns: resetting it, tearing it down, giving it an empty record block, and
 * keeping its id lists. Record memory may be borrowed from the game data or from another room, so
 * the m_owns flags decide what FreeRecords releases. The destructor runs cleanup events first,
 * then frees the records, then lets Clear drop the live contents.
 */
#include "runner/run/rooms/room.h"

#include <cstring>

#include "runner/core/memory.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/int_hash.h"
#include "runner/layer/room_layers.h"
#include "runner/physics/physics_world.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room_table.h"

void CRoom::FreeRecords()
{
    if (m_ownsInstanceList) VXFree(m_ppInstanceRecords);
    if (m_ownsTileList) VXFree(m_ppTileRecords);
    if (m_ownsRecords) VXFree(m_pRecord);
    m_ppInstanceRecords = nullptr;
    m_ppTileRecords = nullptr;
    m_instanceRecordCount = m_tileRecordCount = 0;
    m_pRecord = nullptr;
    // m_ownsRecords keeps its value, because Assign asks it whether this room builds record blocks
    // of its own.
    m_ownsInstanceList = m_ownsTileList = false;
}

// Leaves the records and the name alone, so Assign can clear a room and then refill it from its
// own records.
void CRoom::Clear()
{
    m_lastTile = -1;
    VXFree(m_pCaption);
    m_pCaption = nullptr;
    m_speed = 30;
    m_width = 640;
    m_height = 480;
    m_persistent = false;
    m_colour = 0xC0C0C0;
    m_showColour = true;
    for (CBackKV& b : m_Backgrounds) b = CBackKV();
    m_enableViews = m_clearScreen = m_clearDisplayBuffer = false;
    for (CViewKV& v : m_Views) {
        int camera = v.cameraId;
        v = CViewKV();
        // Outside the g_isPelk mode a view keeps its camera id through the reset.
        if (!g_isPelk) v.cameraId = camera;
    }
    VXFree(m_pCodeMarker);
    m_pCodeMarker = nullptr;
    m_pCode = nullptr;
    m_physicsWorld = false;
    m_physicsGravityX = m_physicsGravityY = 0;
    m_physicsPixToMeters = 0.0f;
    ClearInstances();
    ClearDeactiveInstances();
    // After the instances: those freed with them took their bodies out; the world clears the
    // links of those the collector still holds.
    delete m_pPhysics;
    m_pPhysics = nullptr;
    VXFree(m_pTiles);
    m_pTiles = nullptr;
    m_tileCount = m_tileCapacity = 0;
    VXFree(m_pPendingCreate);
    m_pPendingCreate = nullptr;
    m_pendingCreateCount = 0;
    CLayerManager::CleanRoomLayers(this);
    m_seqInstanceCount = 0;
    g_fast_collision_add_all_objects = false;
    CollisionTree_Discard();
    CollisionTree_Rebuild(Run_Room);
}

CRoom::~CRoom()
{
    CRoom* running = Run_Room;
    // Cleanup events and the freeing below run with this room as the running one; the last line
    // puts the former room back, or null if it was this one.
    Run_Room_Set(this);
    if (g_isPelk) {
        for (CInstance* inst = m_Active.head; inst;) {
            CInstance* next = inst->i_activenext;
            if (!(inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED | INSTF_PERSISTENT)))
                Perform_Event(inst, inst, ev_cleanup, 0);
            inst = next;
        }
        // A second pass, so carried-in instances leave only after the cleanup events are done, and
        // before Clear empties the lists.
        for (CInstance* inst = m_Active.head; inst;) {
            CInstance* next = inst->i_activenext;
            if (inst->i_flags & INSTF_CARRIED_IN) RemovePersistentInstance(inst);
            inst = next;
        }
    }
    FreeRecords();
    VXFree(m_pCaption);
    // Clear frees this field again, so it must be null by then.
    m_pCaption = nullptr;
    VXFree(m_pCodeMarker);
    m_pCodeMarker = nullptr;
    Clear();
    VXFree(m_pName);
    VXFree(m_pSeqInstances);
    VXFree(m_pEffectLayers);
    m_pName = nullptr;
    m_pSeqInstances = m_pEffectLayers = nullptr;
    Run_Room_Set(running == this ? nullptr : running);
}

void CRoom::CreateWADStorage()
{
    auto* block = static_cast<uint8_t*>(VXAlloc(ROOM_STORAGE_BYTES));
    std::memset(block, 0, ROOM_STORAGE_BYTES);
    auto* words = reinterpret_cast<int32_t*>(block);
    words[4] = 30;
    // The two list words hold positions inside this block, not file offsets.
    words[12] = 88;
    // Each empty list takes 8 bytes: 88 to 95 and 96 to 103, filling the 104 bytes of the block.
    words[13] = 96;
    // Must run before m_ownsRecords is set, or a borrowed record would be freed as if owned.
    FreeRecords();
    m_pRecord = block;
    m_ownsRecords = true;
}

namespace {

void AddId(int32_t*& ids, int32_t& count, int32_t& capacity, int id)
{
    if (count == capacity) {
        capacity = capacity ? capacity * 2 : 1;
        ids = static_cast<int32_t*>(VXRealloc(ids, sizeof(int32_t) * capacity));
    }
    ids[count++] = id;
}

// The last id fills the gap, so order is not kept: removing 5 from 5, 7, 9 leaves 9, 7. An absent
// id changes nothing.
void RemoveId(int32_t* ids, int32_t& count, int id)
{
    for (int i = 0; i < count; ++i)
        if (ids[i] == id) {
            ids[i] = ids[--count];
            return;
        }
}

}  // namespace

void CRoom::AddSeqInstance(int id) { AddId(m_pSeqInstances, m_seqInstanceCount, m_seqInstanceCapacity, id); }
void CRoom::RemoveSeqInstance(int id) { RemoveId(m_pSeqInstances, m_seqInstanceCount, id); }
void CRoom::AddEffectLayerID(int id)
{
    for (int i = 0; i < m_effectLayerCount; ++i)
        if (m_pEffectLayers[i] == id) return;
    AddId(m_pEffectLayers, m_effectLayerCount, m_effectLayerCapacity, id);
}
void CRoom::RemoveEffectLayerID(int id) { RemoveId(m_pEffectLayers, m_effectLayerCount, id); }

void CRoom::ScrollBackground()
{
    for (CBackKV& b : m_Backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}
