#include "runner/instance/moved_list.h"

#include "runner/core/memory.h"

SMovedInstances g_MovedInstances;
uint64_t g_StartWalkWrites = 0;
SPassMoved g_MotionPassMoved;

namespace {

// Makes room for one more; a list grown far beyond the room's instances is dropped instead.
void GrowMoved()
{
    SMovedInstances& m = g_MovedInstances;
    // Moves of a few instances back and forth many times a frame would grow it without end.
    const uint32_t active = g_pRunInstances ? static_cast<uint32_t>(g_pRunInstances->m_Active.count) : 0;
    if (m.capacity >= 4096 && m.capacity / 4 >= active) {
        Instance_DropMoved();
        return;
    }
    m.capacity = m.capacity ? m.capacity * 2 : 256;
    m.items = static_cast<CInstance**>(VXRealloc(m.items, sizeof(CInstance*) * m.capacity));
}

}  // namespace

void Instance_NoteMoved(CInstance* inst)
{
    if (inst == g_MotionPassCurrent) return;
    SMovedInstances& m = g_MovedInstances;
    if (m.count != 0 && m.items[m.count - 1] == inst) return;  // x then y, or a move then another
    if (m.count == m.capacity) GrowMoved();
    m.items[m.count++] = inst;
}

void Instance_DropMoved()
{
    SMovedInstances& m = g_MovedInstances;
    m.count = 0;
    Instance_NoteStartWalk();
}
