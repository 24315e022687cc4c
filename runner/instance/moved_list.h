// What the walk at the start of each frame needs to know so that it need not read every instance
// of the room: the instances whose previous position may differ from their position (moved, or
// their previous position written) since that walk last looked at them, and a count of the writes
// that change whether an instance needs a visit every frame (a sprite to animate, a path or
// timeline record to step). A move lists the instance unless it is the last one listed, so an
// instance may be on the list more than once; storing its previous position twice does no harm.
// The list never holds a freed instance: an instance leaving the engine's lists drops it.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/room_instances.h"

struct SMovedInstances {
    CInstance** items = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};
extern SMovedInstances g_MovedInstances;

// Counts the writes that make an instance need a visit every frame or stop needing one: a sprite
// index set from below 0 to 0 or more or back, a path record made, a timeline started or stopped,
// and the moved list dropped (its instances then have to be looked at again).
extern uint64_t g_StartWalkWrites;
inline void Instance_NoteStartWalk() { ++g_StartWalkWrites; }

// The instances the motion pass visits, by their places in the active list's copy, which the pass
// walks: the next frame's first walk looks at each of them while the list stands as copied, so
// the pass's own moves of the instance it is moving (g_MotionPassCurrent) need not be listed.
struct SPassMoved {
    std::vector<uint32_t> places;  // room for every place of the list; the first `count` are set
    size_t count = 0;
    const SRoomInstances* room = nullptr;
    uint64_t listVersion = ~uint64_t(0);
};
extern SPassMoved g_MotionPassMoved;
inline void Instance_BeginMotionPass(const SRoomInstances* room, uint64_t listVersion)
{
    g_MotionPassMoved.count = 0;
    g_MotionPassMoved.room = room;
    g_MotionPassMoved.listVersion = listVersion;
}

// Out of line: the inline paths that move instances (compiled code's writes of x and y) stay
// small enough to be inlined where they are called.
void Instance_NoteMoved(CInstance* inst);

// Empties the list; the next walk, which then finds no record, looks at every instance.
void Instance_DropMoved();
