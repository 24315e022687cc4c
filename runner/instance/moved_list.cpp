#include "runner/instance/moved_list.h"

#include "runner/core/memory.h"

SMovedInstances g_MovedInstances;
uint64_t g_StartWalkWrites = 0;
SPassMoved g_MotionPassMoved;

void Instance_GrowMoved()
{
    SMovedInstances& m = g_MovedInstances;
    m.capacity = m.capacity ? m.capacity * 2 : 256;
    m.items = static_cast<CInstance**>(VXRealloc(m.items, sizeof(CInstance*) * m.capacity));
}

void Instance_DropMoved()
{
    SMovedInstances& m = g_MovedInstances;
    for (uint32_t i = 0; i < m.count; ++i) m.items[i]->i_flags &= ~INSTF_MOVED;
    m.count = 0;
    Instance_NoteStartWalk();
}
