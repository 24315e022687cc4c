// What with-iteration needs of the instance tables: an instance by id, and the active
// instances of the room or of an object gathered once into one block.
#include "runner/core/error_window.h"
#include "runner/core/memory.h"
#include "runner/core/with_iterator.h"
#include "runner/instance/instance.h"

// The gathering list: global and empty between two object-target iterators.
struct SWithGatherList {
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int count = 0;
};

namespace {

SWithGatherList s_gather;

void Unlink(CInstance* inst)
{
    (inst->m_pWithPrev ? inst->m_pWithPrev->m_pWithNext : s_gather.head) = inst->m_pWithNext;
    (inst->m_pWithNext ? inst->m_pWithNext->m_pWithPrev : s_gather.tail) = inst->m_pWithPrev;
    inst->m_pWithNext = inst->m_pWithPrev = nullptr;
    inst->m_pWithList = nullptr;
    --s_gather.count;
}

// An instance already listed moves to the tail instead of appearing twice.
void AppendUnique(CInstance* inst)
{
    if (inst->m_pWithList == &s_gather) Unlink(inst);
    inst->m_pWithPrev = s_gather.tail;
    inst->m_pWithNext = nullptr;
    (s_gather.tail ? s_gather.tail->m_pWithNext : s_gather.head) = inst;
    s_gather.tail = inst;
    inst->m_pWithList = &s_gather;
    ++s_gather.count;
}

// Empties the gathering list into the iterator's layout: null, then all but the last.
int TakeGathered(VXObjectBase*** buffer, VXObjectBase** last)
{
    int n = s_gather.count;
    if (n == 0) return 0;
    VXObjectBase** b = static_cast<VXObjectBase**>(VXAlloc(sizeof(VXObjectBase*) * static_cast<size_t>(n)));
    b[0] = nullptr;
    int i = 1;
    CInstance* p = s_gather.head;
    while (p) {
        CInstance* next = p->m_pWithNext;
        if (next) b[i++] = p;
        else *last = p;
        p->m_pWithNext = p->m_pWithPrev = nullptr;
        p->m_pWithList = nullptr;
        p = next;
    }
    s_gather = SWithGatherList{};
    *buffer = b;
    return n;
}

VXObjectBase* FindActive(int id)
{
    CInstance* inst = CInstance::Find(id);
    return inst && inst->IsActive() ? inst : nullptr;
}

int GatherAll(VXObjectBase*** buffer, VXObjectBase** last)
{
    if (!Run_Room) return 0;
    for (CInstance* p = Run_Room->m_pFirstActive; p; p = p->m_pNextInRoom)
        if (p->IsActive()) AppendUnique(p);
    return TakeGathered(buffer, last);
}

int GatherObject(int object, VXObjectBase*** buffer, VXObjectBase** last)
{
    CObjectKV* obj = Object_Find(object);
    if (!obj) return 0;
    for (int i = 0; i < obj->m_nInstances; ++i)
        if (obj->m_ppInstances[i]->IsActive()) AppendUnique(obj->m_ppInstances[i]);
    for (int i = 0; i < g_InstanceChangeCount; ++i) {
        CInstance* p = g_InstanceChangeArray[i];
        if (p && p->IsActive() && p->i_objectIndex == obj->m_index) AppendUnique(p);
    }
    for (int i = 0; i < g_InstanceActivateDeactiveCount; ++i) {
        CInstance* p = g_InstanceActivateDeactive[i];
        if (p && p->IsActive() && p->i_objectIndex == obj->m_index) AppendUnique(p);
    }
    return TakeGathered(buffer, last);
}

}  // namespace

void Instance_InstallHooks()
{
    g_WithHooks.findActive = FindActive;
    g_WithHooks.gatherAll = GatherAll;
    g_WithHooks.gatherObject = GatherObject;
    g_ErrorHooks.objectName = Object_Name;
}
