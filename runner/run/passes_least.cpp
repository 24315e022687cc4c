// LEAST FORMS of the per-event passes and of the room life cycle, so that the runner can step a
// game before those modules exist. Without a room reader the first room holds one instance of
// each object, in object order. The passes module replaces this file.
#include "runner/run/passes_least.h"

#include <vector>

#include "runner/core/gc.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/run_room.h"
#include "runner/core/error.h"
#include "runner/run/room_order.h"

namespace {

// The one room object that every StartRoom reuses, whatever the index.
CRoom g_leastRoom;

template <typename F>
void ForEachActive(F f)
{
    if (!Run_Room) return;
    for (CInstance* inst = Run_Room->m_Active.head; inst;) {
        // The link is read before f runs, since an event may take inst off the list.
        CInstance* next = inst->i_activenext;
        if (inst->IsActive()) f(inst);
        inst = next;
    }
}

void DestroyRoomInstances()
{
    if (!Run_Room) return;
    // The instances are collected first because unlinking them changes the links being walked. The
    // vector does not say which list an instance came from, so it is removed from both.
    std::vector<CInstance*> all;
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext) all.push_back(i);
    for (CInstance* i = Run_Room->m_Deactive.head; i; i = i->i_activenext) all.push_back(i);
    for (CInstance* i : all) {
        Run_Room->RemoveActive(i);
        Run_Room->RemoveDeactive(i);
        RemoveFromActiveLists(i);
        i->DisconnectFromLists();
        i->i_flags |= INSTF_DESTROYED;
    }
}

// The room's instances are reachable while the room runs.
void AddRoomRoots(CGCGeneration* gen)
{
    // Run_Room is used without a null test, so this may run only while RoomRunning is true.
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext) gen->AddDynamicRoot(i, true);
    for (CInstance* i = Run_Room->m_Deactive.head; i; i = i->i_activenext) gen->AddDynamicRoot(i, true);
}
bool RoomRunning() { return Run_Room != nullptr; }

}  // namespace

void HandleStep(int subtype) { ForEachActive([&](CInstance* i) { Perform_Event(i, i, ev_step, subtype); }); }

void HandleAlarm()
{
    ForEachActive([](CInstance* inst) {
        for (int n = 0; n < INSTANCE_ALARMS; ++n) {
            // An alarm set to 3 counts 2, 1 and fires on the third call. It is put to -1 before
            // the event runs, so a new value set by the event's own code survives.
            int t = inst->GetTimer(n);
            if (t <= 0) continue;
            inst->SetTimer(n, t - 1);
            if (t - 1 != 0) continue;
            inst->SetTimer(n, -1);
            Perform_Event(inst, inst, ev_alarm, n);
        }
    });
}

void HandleTimeLine() {}
void HandleKeyboard() {}
void HandleJoystick() {}
void HandleMouse() {}
void HandleOther() {}
void HandleAsyncEvents() {}
void HandleCollision() {}

void Game_Prepare() {}

void StartGame()
{
    // -1 and -200 both count as no room chosen; then the first room of the order is taken, or 0 if
    // the order is empty.
    if (New_Room == -1 || New_Room == -200) New_Room = g_RoomOrder.empty() ? 0 : g_RoomOrder[0];
    StartRoom(New_Room, true);
}

void StartRoom(int index, bool startingGame)
{
    // Cleared before any event runs, so that a room requested by a create event is not lost.
    New_Room = -1;
    Current_Room = index;
    Run_Room = &g_leastRoom;
    g_pfnGCAddDynamicRoots = AddRoomRoots;
    g_pfnGCRunning = RoomRunning;
    // All instances join the active list before the first create event, so that event's code can
    // already find the later ones.
    std::vector<CInstance*> made;
    for (int o = 0; o < g_ObjectNumber; ++o) {
        if (!Object_Exists(o) || o == g_DummyObjectIndex) continue;
        CInstance* inst = CInstance::Alloc(0, 0, ++room_maxid, o, true);
        Run_Room->AddActive(inst);
        made.push_back(inst);
    }
    for (CInstance* inst : made) {
        Perform_Event(inst, inst, ev_create, 0);
        inst->i_flags |= INSTF_CREATED;
    }
    if (startingGame) ForEachActive([](CInstance* i) { Perform_Event(i, i, ev_other, 2); });
    ForEachActive([](CInstance* i) { Perform_Event(i, i, ev_other, 4); });
}

void EndRoom(bool endingGame)
{
    // The room's end event goes out while the instances are still listed, and the game's end event
    // follows only on the last room.
    ForEachActive([](CInstance* i) { Perform_Event(i, i, ev_other, 5); });
    if (endingGame) ForEachActive([](CInstance* i) { Perform_Event(i, i, ev_other, 3); });
    DestroyRoomInstances();
}

void SwitchRoom(int index)
{
    // Old and new room share g_leastRoom, so it has to be emptied before StartRoom fills it again.
    EndRoom(false);
    StartRoom(index, false);
}

void Run_EndGame()
{
    // Must come before the null assignment: without a Run_Room no event would be sent and no
    // instance unlinked.
    EndRoom(true);
    Run_Room = nullptr;
}

void Adapt_Speed(CInstance*) {}
bool Adapt_Path(CInstance*) { return false; }
