#include "runner/draw/text.h"
#include "runner/run/rooms/room_life.h"

#include <cstring>
#include <unordered_set>

#include "runner/core/array.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/gc_let_go.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/instance/collision.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_move.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/run_state.h"
#include "runner/physics/physics_instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/layer/room_layers.h"
#include "runner/core/timing.h"
#include "runner/platform/virtual_keys.h"
#include "runner/run/rooms/camera_wiring.h"
#include "runner/run/rooms/effect_wiring.h"
#include "runner/run/rooms/particle_wiring.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/game_file/room_order.h"

CInstance** persinst = nullptr;
char** persinstlayernames = nullptr;
int persnumb = 0;
SRoomLifeServices g_RoomLife = {};

namespace {

int g_persCapacity = 0;

void ApplyDeferred()
{
    if (g_RoomLife.updateActiveLists) g_RoomLife.updateActiveLists();
    if (g_RoomLife.removeMarked) g_RoomLife.removeMarked();
}

void ForgetCarried()
{
    for (int i = 0; i < persnumb; ++i) {
        persinst[i] = nullptr;
        if (persinstlayernames) {
            VXFree(persinstlayernames[i]);
            persinstlayernames[i] = nullptr;
        }
    }
    persnumb = 0;
}

void FreeCarried()
{
    ForgetCarried();
    VXFree(persinst);
    VXFree(persinstlayernames);
    persinst = nullptr;
    persinstlayernames = nullptr;
    g_persCapacity = 0;
}

void ReserveCarried(int capacity)
{
    persinst = static_cast<CInstance**>(VXRealloc(persinst, sizeof(CInstance*) * static_cast<size_t>(capacity)));
    persinstlayernames =
        static_cast<char**>(VXRealloc(persinstlayernames, sizeof(char*) * static_cast<size_t>(capacity)));
    for (int i = g_persCapacity; i < capacity; ++i) {
        persinst[i] = nullptr;
        persinstlayernames[i] = nullptr;
    }
    g_persCapacity = capacity;
}

// Live rooms are kept in the room table's list; the highest index ever used bounds the walks.
int g_liveCount = 0;

void GrowRoomList(int count)
{
    if (count <= g_liveCount) return;
    if (count > 0) Run_Room_SetLive(count - 1, Run_Room_Live(count - 1));
    g_liveCount = count;
}

int RoomCount() { return g_RoomLife.roomCount ? g_RoomLife.roomCount() : Room_Number(); }

void IdMapInsert(CInstance* inst) { inst->SetID(inst->i_id, true); }
void IdMapRemove(CInstance* inst)
{
    if (CInstance::ms_ID2Instance) CInstance::ms_ID2Instance->DeleteValue(inst->i_id, inst);
}

CInstance* FindActiveById(CRoom* room, int id)
{
    for (CInstance* i = room->m_Active.head; i; i = i->i_activenext)
        if (i->i_id == id) return i;
    return nullptr;
}

void RunCode(CCode* code, CInstance* self)
{
    if (!code) return;
    RValue result{};
    g_pfnEventCodeRun(self, self, code, &result, 0);
    FREE_RValue(&result);
}

// Takes the carried instance into the new room: either its state goes into the room's own
// instance of the same id, or the instance itself joins the room. Either way it keeps what it
// had (depth, visibility, mask): only its object's instance list takes it back.
// The layer of that name in the room, made at the instance's depth when the room has none; none
// for an instance that left a dynamic layer or none at all.
CLayer* ArrivalLayer(CRoom* room, const CInstance* carried, const char* layerName)
{
    if (!layerName || !g_isPelk) return nullptr;
    if (CLayer* layer = CLayerManager::GetLayerFromName(room, layerName)) return layer;
    return CLayerManager::AddLayer(room, static_cast<int>(carried->i_depth), layerName);
}

// On its layer, an instance takes the layer's depth.
void TakeLayerDepth(CInstance* inst, const CLayer* layer)
{
    if (layer && layer->m_depth != inst->i_depth) {
        inst->i_depth = static_cast<float>(layer->m_depth);
        g_InstanceChangeDepth.AppendOnce(inst);
    }
}

void ArriveCarried(CRoom* room, CInstance* carried, const char* layerName)
{
    CLayer* layer = ArrivalLayer(room, carried, layerName);
    const int layerId = layer ? layer->m_id : -1;
    if (CInstance* same = FindActiveById(room, carried->i_id)) {
        // It takes the carried state, so it takes its place on the layers from the start.
        CLayerManager::RemoveInstance(room, same);
        if (g_isPelk) same->i_depth = carried->i_depth;
        same->Assign(carried, true);
        same->i_flags &= ~(INSTF_ON_LAYER | INSTF_CARRIED_IN);
        same->i_flags |= INSTF_CARRIED_IN;
        same->i_layerid = layerId;
        same->i_flags &= ~INSTF_IN_TREE;
        IdMapInsert(same);
        CLayerManager::AddInstance(room, same);
        TakeLayerDepth(same, layer);
        Physics_RebuildInstanceBody(same);
        // The carried instance gave its state away and is in no list any more.
        Room_LetGoInstance(carried);
        return;
    }
    if (CObjectKV* obj = carried->i_object) {
        obj->RemoveInstance(carried);
        obj->AddInstance(carried);
    }
    carried->i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(carried);
    room->AddActive(carried);
    IdMapInsert(carried);
    carried->i_flags &= ~INSTF_ON_LAYER;
    carried->i_layerid = layerId;
    carried->i_flags &= ~(INSTF_IN_TREE | INSTF_CARRIED_IN);
    carried->i_flags |= INSTF_CARRIED_IN;
    CLayerManager::AddInstance(room, carried);
    TakeLayerDepth(carried, layer);
    Physics_RebuildInstanceBody(carried);
    CObjectKV* obj = carried->i_object;
    if (obj && !(obj->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION))) {
        for (CObjectKV* a = obj->m_pParent; a; a = a->m_pParent)
            if (a->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) {
                obj->m_flags |= OBJFLAG_QUERY_COLLISION;
                Instance_RefreshCollidesOf(obj);
                break;
            }
    }
}

// Whether any of the room's instances is still in a list its object's RemoveInstance searches:
// its object's own lists or an ancestor's. Asleep, none should be; asking once spares a search
// of a growing list for each instance as the room wakes.
bool AnyStillListed(CRoom* room)
{
    std::unordered_set<const CInstance*> members;
    std::unordered_set<CObjectKV*> objects;
    for (CInstance* i = room->m_Active.head; i; i = i->i_activenext) {
        members.insert(i);
        int steps = g_ObjectNumber + 1;
        for (CObjectKV* o = i->i_object; o && steps-- > 0 && objects.insert(o).second; o = o->m_pParent) {}
    }
    for (CObjectKV* o : objects)
        for (const SInstanceLinkedList* list : {&o->m_Instances, &o->m_InstancesRecursive})
            for (const SInstanceNode* n = list->head; n; n = n->next)
                if (members.count(n->inst)) return true;
    return false;
}

void WakePersistentRoom(CRoom* room)
{
    const bool search = AnyStillListed(room);
    for (CInstance* i = room->m_Active.head; i; i = i->i_activenext) {
        // Sleeping instances kept their state; they only left their object's list.
        if (CObjectKV* obj = i->i_object) {
            if (search) obj->RemoveInstance(i);
            obj->AddInstance(i);
        }
        IdMapInsert(i);
        i->i_flags &= ~INSTF_IN_TREE;
        CollisionMarkDirty(i);
        Physics_RebuildInstanceBody(i);
    }
    for (CInstance* i = room->m_Deactive.head; i; i = i->i_activenext) {
        i->i_flags &= ~INSTF_IN_TREE;
        Physics_RebuildInstanceBody(i);
    }
}

}  // namespace

void Room_LetGoInstance(CInstance* inst)
{
    if (g_fGarbageCollection) {
        // The collector owns the instance: it frees it once nothing reaches it.
        inst->DisconnectFromLists();
        GCLetGoRoot(inst);
    } else {
        delete inst;
    }
}

void RoomLife_DestroyCarried()
{
    for (int i = 0; i < persnumb; ++i)
        if (persinst[i]) Room_LetGoInstance(persinst[i]);
    FreeCarried();
}

void RoomLife_NoteLiveRooms(int count) { GrowRoomList(count); }

void Room_DestroyLive(CRoom* room)
{
    if (!room) return;
    if (g_RoomLife.freeCreated) g_RoomLife.freeCreated(room);
    room->ClearInstances();
    room->ClearDeactiveInstances();
    if (Run_Room == room) Run_Room_Set(nullptr);
    delete room;
}

void Game_Prepare()
{
    // The new generation paces its frames by the game timer, at the game's own speed.
    if (g_isPelk) g_GameTimer.SetFrameRate(g_HeaderGameSpeed);
    Score = 0;
    Lives = -1;
    Cursor_Sprite = -1;
    Cursor_Subimage = 0;
    Transition_Kind = 0;
}

namespace {

// A room of thousands has pushed its first placed instances out of the cache by the time their
// create events run, and each then waited on its own lines: the ones a few places on are asked
// for while these run. The lines are the variable map's, the kind line and the one after it.
constexpr int kCreateAhead = 6;

void FetchForCreate(const CInstance* inst)
{
    __builtin_prefetch(&inst->m_valueMap, 1);
    __builtin_prefetch(&inst->i_flags, 1);
    __builtin_prefetch(&inst->i_objindex, 1);
}

// The create events of a run of placed instances of one object are found once for the run: an
// object's events are settled when the game loads. Keyed by the object the instance has when its
// event runs, so one changed by its pre-create event runs its new object's create event.
struct SCreateEventMemo {
    int object = -1;
    CEvent* ev = nullptr;
    bool known = false;

    CEvent* For(const CInstance* inst, int type)
    {
        if (!known || object != inst->i_objindex) {
            int owner = 0;
            object = inst->i_objindex;
            ev = Find_Event(object, type, 0, owner);
            known = true;
        }
        return ev;
    }
};

}  // namespace

void StartRoom(int index, bool startingGame)
{
    New_Room = ROOM_NONE;
    if (startingGame && g_RoomLife.clearInput) g_RoomLife.clearInput();
    // An index before the list (an empty room order) enters no room.
    if (index < 0) {
        Current_Room = index;
        Run_Room_Set(nullptr);
        return;
    }
    GrowRoomList(index + 1);
    Current_Room = index;
    CRoom* room = Run_Room_Live(index);
    const bool fresh = room == nullptr;
    const SRoomCreatedInstance* created = nullptr;
    int createdCount = 0;
    const bool nothingCarried = persnumb == 0;
    if (!fresh) {
        WakePersistentRoom(room);
    } else {
        room = new CRoom();
        Run_Room_SetLive(index, room);
        Run_Room_Set(room);
        // The tree is built as the room places: each instance is in the cache then.
        CollisionTree_BeginPlacing();
        if (g_RoomLife.fillRoom) g_RoomLife.fillRoom(room, index, &created, &createdCount);
    }
    Run_Room_Set(room);

    for (int i = 0; i < persnumb; ++i) {
        if (persinst[i]) ArriveCarried(room, persinst[i], persinstlayernames ? persinstlayernames[i] : nullptr);
        persinst[i] = nullptr;
    }
    FreeCarried();
    if (!(fresh && CollisionTree_EndPlacing(room) && nothingCarried)) RebuildTree(true);
    Draw_Room_SetSize();
    Draw_Room_PrepareAppSurface();
    CLayerManager::BuildRoomLayerRuntimeData(room, room->m_Deactive.head == nullptr);
    Cameras_StartRoom();
    Particles_StartRoom();

    if (fresh) {
        SCreateEventMemo preCreate, create;
        // Create events most often give their instance its first variables.
        VarMapRun maps(createdCount);
        for (int n = 0; n < createdCount; ++n) {
            if (n + kCreateAhead < createdCount) {
                // A fetch never faults: one of an instance destroyed since only wastes the fetch.
                const SRoomCreatedInstance& next = created[n + kCreateAhead];
                if (const CInstance* ahead = next.placed ? next.placed : CInstance::Find(next.id))
                    FetchForCreate(ahead);
            }
            CInstance* inst = CInstance::Find(created[n].id);
            if (!inst) continue;
            if (inst->i_flags & INSTF_CARRIED_IN) {
                inst->i_flags &= ~INSTF_CARRIED_IN;
                continue;
            }
            if (inst->i_flags & INSTF_DESTROYED) continue;
            Perform_Event_Found(inst, preCreate.For(inst, ev_pre_create), ev_pre_create, 0);
            RunCode(created[n].preCreateCode, inst);
            Perform_Event_Found(inst, create.For(inst, ev_create), ev_create, 0);
            RunCode(created[n].createCode, inst);
            inst->i_flags |= INSTF_CREATED;
        }
        if (g_RoomLife.freeCreated) g_RoomLife.freeCreated(room);
    }
    ApplyDeferred();

    if (startingGame) {
        Perform_Event_All(ev_other, ev_game_start);
        ApplyDeferred();
    }

    CCode* code = fresh && g_RoomLife.creationCode ? g_RoomLife.creationCode(index) : nullptr;
    if (code) {
        int savedObject = Current_Object, savedType = Current_Event_Type, savedNumber = Current_Event_Number;
        Current_Object = -1;
        Current_Event_Type = -2;
        Current_Event_Number = -1;
        if (g_fIsJSProject) {
            RValue result{};
            auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
            g_pfnEventCodeRun(global, global, code, &result, 0);
            FREE_RValue(&result);
        } else {
            // The code may have kept the instance somewhere: the collector decides when it goes,
            // but it leaves the dummy object's lists as the code ends, however it ends, since that
            // object may go first.
            struct SDummy {
                CInstance* inst = CInstance::Alloc(0.0f, 0.0f, -1, g_DummyObjectIndex, false);
                ~SDummy()
                {
                    if (g_fGarbageCollection) inst->DisconnectFromLists();
                    else delete inst;
                }
            } dummy;
            RunCode(code, dummy.inst);
        }
        Current_Object = savedObject;
        Current_Event_Type = savedType;
        Current_Event_Number = savedNumber;
    }

    Perform_Event_All(ev_other, ev_room_start);
    Effects_RoomEvent("room_start");
    ApplyDeferred();
}

void EndRoom(bool endingGame)
{
    CRoom* room = Run_Room;
    if (!room) return;
    ApplyDeferred();
    const int pending = New_Room;
    New_Room = ROOM_NONE;
    Effects_RoomEvent("room_end");
    Perform_Event_All(ev_other, ev_room_end);
    ApplyDeferred();
    // On-screen keys belong to the room that made them.
    DeleteAllVirtualKeys();
    if (endingGame) {
        // The game ends for its persistent instances too: each gets its clean-up event.
        room->m_persistent = false;
        room->CleanPersistent();
        Perform_Event_All(ev_other, ev_game_end);
        ApplyDeferred();
    }
    New_Room = pending;

    persnumb = 0;
    if (g_persCapacity < 10) ReserveCarried(10);
    for (CInstance* i = room->m_Active.head; i; i = i->i_activenext) {
        // Bodies belong to the room's world: a room entered again and a carried instance make
        // theirs anew.
        if (i->i_physics) Physics_FreeInstanceBody(i);
        if (!(i->i_flags & INSTF_PERSISTENT) || !i->IsActive()) continue;
        if (persnumb >= g_persCapacity) ReserveCarried(persnumb + 5);
        persinst[persnumb] = i;
        // The next room puts it on the layer of the same name; a dynamic layer has no name to go by.
        const CLayer* layer = i->i_layerid != -1 ? CLayerManager::GetLayerFromID(room, i->i_layerid) : nullptr;
        persinstlayernames[persnumb] =
            layer && !layer->m_dynamic && layer->m_pName ? VXStrDup(layer->m_pName) : nullptr;
        ++persnumb;
    }
    // Carried instances leave every room, persistent or not, so destroying the room cannot
    // free them.
    for (int n = 0; n < persnumb; ++n) {
        // Off this room's layers too: an element left behind would name the instance from a room
        // it no longer belongs to.
        CLayerManager::RemoveInstance(room, persinst[n]);
        room->RemoveActive(persinst[n]);
        IdMapRemove(persinst[n]);
    }
    ApplyDeferred();
    g_ActiveListDirty = true;
    g_DeactiveListDirty = true;

    CLayerManager::CleanRoomLayerRuntimeData(room);
    Cameras_EndRoom();
    Particles_EndRoom();
    if (room->m_persistent) {
        for (CInstance* i = room->m_Active.head; i; i = i->i_activenext) {
            if (!i->IsActive() || (i->i_flags & INSTF_PERSISTENT)) continue;
            if (i->i_object) i->i_object->RemoveInstance(i);
            IdMapRemove(i);
        }
    } else {
        for (int n = 0; n < g_liveCount; ++n)
            if (Run_Room_Live(n) == room) Run_Room_SetLive(n, nullptr);
        Room_DestroyLive(room);
    }
    Run_Room_Set(nullptr);
    CleanCollisions();
}

void SwitchRoom(int index)
{
    const char* to = g_RoomLife.roomName ? g_RoomLife.roomName(index) : Room_Name(index);
    if (dbg_csol) dbg_csol->Output("SwitchRoom to %s\n", to ? to : "<undefined>");
    EndRoom(false);
    StartRoom(index, false);
}

void StartGame()
{
    Create_Object_Lists();
    if (g_RoomLife.extensionsInit && !g_RoomLife.extensionsInit()) return;
    for (int n = 0; n < g_liveCount; ++n) Run_Room_SetLive(n, nullptr);
    GrowRoomList(RoomCount());
    ForgetCarried();
    Effects_SetupRooms();
    if (New_Room == ROOM_NONE || New_Room == ROOM_RESTART_GAME) {
        if (g_RoomLife.firstRoom) New_Room = g_RoomLife.firstRoom();
        else
            // An empty room order has no first room: no room is entered.
            New_Room = g_RoomOrder.empty() ? ROOM_NONE : Room_First();
    }
    StartRoom(New_Room, true);
    if (New_Room >= 0) SwitchRoom(New_Room);
}

void Run_EndGame()
{
    EndRoom(true);
    // No room follows the last one: the persistent instances it let go end with the game, so a
    // restarted game starts with none of the old one's.
    RoomLife_DestroyCarried();
    for (int n = 0; n < g_liveCount; ++n) {
        CRoom* room = Run_Room_Live(n);
        Run_Room_SetLive(n, nullptr);
        Room_DestroyLive(room);
    }
    g_liveCount = 0;
    Run_Room_Set(nullptr);
    if (g_RoomLife.extensionsFinal && !g_RoomLife.extensionsFinal()) return;
    if (g_RoomLife.stopAllAudio) g_RoomLife.stopAllAudio();
    // A restarted game starts with the default font, alignments and draw colour.
    GR_Text_ResetToDefault();
    CleanCollisions();
    // What the ended game left is collected before the next one starts.
    DoGenerationalGC(4);
}

void Run_AbandonGame()
{
    if (CRoom* room = Run_Room) {
        DeleteAllVirtualKeys();
        CLayerManager::CleanRoomLayerRuntimeData(room);
        Cameras_EndRoom();
        Particles_EndRoom();
    }
    RoomLife_DestroyCarried();
    for (int n = 0; n < g_liveCount; ++n) {
        CRoom* room = Run_Room_Live(n);
        Run_Room_SetLive(n, nullptr);
        Room_DestroyLive(room);
    }
    g_liveCount = 0;
    Run_Room_Set(nullptr);
    CleanCollisions();
    if (g_RoomLife.stopAllAudio) g_RoomLife.stopAllAudio();
}

void LoadGame()
{
    New_Room = ROOM_NONE;
    if (g_RoomLife.clearInput) g_RoomLife.clearInput();
}
