// LEAST FORM of the room filling; see room_fill_least.h.
#include "runner/run/rooms/room_fill_least.h"

#include <vector>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/camera_manager.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_life.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"

namespace {

std::vector<SRoomCreatedInstance> g_created;

void FillRoom(CRoom* room, int index, const SRoomCreatedInstance** created, int* count)
{
    g_created.clear();
    if (CRoom* source = Room_Exists(index) ? Room_Data(index) : nullptr) {
        // A room of the game data: its own instances, created in its order.
        room->Assign(source, false, true);
        // The room's own list: only FreeCreated, after the create events, lets it go, and nothing
        // those events can do fills the running room's list again.
        *created = room->m_pPendingCreate;
        *count = room->m_pendingCreateCount;
        return;
    }
    for (int o = 0; o < g_ObjectNumber; ++o) {
        if (!Object_Exists(o) || o == g_DummyObjectIndex) continue;
        CInstance* inst = CInstance::Alloc(0, 0, ++room_maxid, o, true);
        inst->SetID(inst->i_id, true);
        room->AddActive(inst);
        g_created.push_back({inst->i_id, nullptr, nullptr, inst});
    }
    *created = g_created.data();
    *count = static_cast<int>(g_created.size());
}

void FreeCreated(CRoom* room)
{
    g_created.clear();
    VXFree(room->m_pPendingCreate);
    room->m_pPendingCreate = nullptr;
    room->m_pendingCreateCount = 0;
}

void AddInstanceRoots(CGCGeneration* gen, const CRoom* room)
{
    for (CInstance* i = room->m_Active.head; i; i = i->i_activenext) gen->AddDynamicRoot(i, true);
    for (CInstance* i = room->m_Deactive.head; i; i = i->i_activenext) gen->AddDynamicRoot(i, true);
}

// Every live room's instances are reachable: the running room's, and those a persistent room
// keeps while it sleeps, which nothing else reaches until the room is entered again. An instance
// in a room's list is a member of the object container while it is there (room_instances.cpp),
// so the lists are walked here only when there is no container to hold them. The persistent
// instances on their way from one room to the next are few and handed over each pass.
void AddRoomRoots(CGCGeneration* gen)
{
    if (!g_pGCObjectContainer) {
        if (Run_Room) AddInstanceRoots(gen, Run_Room);
        const int live = Run_Room_LiveCount();
        for (int n = 0; n < live; ++n)
            if (const CRoom* room = Run_Room_Live(n); room && room != Run_Room) AddInstanceRoots(gen, room);
    }
    for (int n = 0; n < persnumb; ++n) gen->AddDynamicRoot(persinst[n], true);
    // The instance camera scripts run as belongs to no room list.
    if (CInstance* i = g_CM.GetScriptInstance()) gen->AddDynamicRoot(i, true);
}
bool RoomRunning()
{
    if (Run_Room || persnumb > 0) return true;
    const int live = Run_Room_LiveCount();
    for (int n = 0; n < live; ++n)
        if (Run_Room_Live(n)) return true;
    return false;
}

}  // namespace

void RoomFillLeast_Install()
{
    if (!g_RoomLife.fillRoom) {
        g_RoomLife.fillRoom = FillRoom;
        g_RoomLife.freeCreated = FreeCreated;
    }
    if (!g_pfnGCAddDynamicRoots) {
        g_pfnGCAddDynamicRoots = AddRoomRoots;
        g_pfnGCRunning = RoomRunning;
    }
}
