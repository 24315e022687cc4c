// The running room's instances, in the two lists every instance of a live room sits in one of,
// and the persistence flag the events read. The instance module owns this part of a room so it
// can walk and reorder the lists without knowing the room module above it; the room derives
// from it and keeps g_pRunInstances pointing at the running room.
#pragma once

class CInstance;

struct CInstanceRoomList {
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int count = 0;
};

struct SRoomInstances {
    CInstanceRoomList m_Active;
    CInstanceRoomList m_Deactive;
    bool m_persistent = false;
    bool m_placing = false;
    bool m_placedOutOfOrder = false;
    CInstance* m_placedAfter = nullptr;

    // Into the active list by depth: searching from the tail, after the first instance whose
    // sort depth is not greater, or at the head.
    void AddActive(CInstance* inst);
    // Between these two AddActive takes each instance at the tail, and the list is put in depth
    // order once at the end: the order the same insertions one by one would give, without a
    // search of the list for each (a room placing thousands at mixed depths).
    void BeginPlacing();
    void EndPlacing();
    void RemoveActive(CInstance* inst);
    void AddDeactive(CInstance* inst);
    void RemoveDeactive(CInstance* inst);
};

// The running room's instances, or null between rooms. The room module sets it together with
// Run_Room (Run_Room_Set), so the two always name the same room.
extern SRoomInstances* g_pRunInstances;
// Sets it: the instances of the room that stops running keep their previous positions while no
// frame walk looks at them, and those of the room that runs have theirs made new by the next walk.
void Instance_SetRunInstances(SRoomInstances* room);

// Room in the instance id table for `more` ids besides those it holds, taken before a room places
// many instances so the table is sized once.
void Instance_ReserveIds(int more);
// Enters an instance made just now, and so in the id table under no id, under its own id: the
// search for an entry to drop that CInstance::SetID makes first would find none.
void Instance_AddFreshId(CInstance* inst);
