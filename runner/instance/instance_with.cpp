// What with-iteration and the error path need of the instance tables: an instance by id, the
// active instances of the room or of a target object gathered once into one block, and names.
#include "runner/core/error.h"
#include "runner/core/error_window.h"
#include "runner/core/memory.h"
#include "runner/core/with_iterator.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/with_obj_iterator.h"

namespace {

struct SGather {
    VXObjectBase** items = nullptr;
    int count = 0;
    int capacity = 0;

    void Append(VXObjectBase* p)
    {
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 16;
            items =
                static_cast<VXObjectBase**>(VXRealloc(items, sizeof(VXObjectBase*) * static_cast<size_t>(capacity)));
        }
        items[count++] = p;
    }
    // An instance already gathered moves to the tail instead of appearing twice.
    void AppendMovingToTail(VXObjectBase* p)
    {
        for (int i = 0; i < count; ++i) {
            if (items[i] != p) continue;
            for (int j = i + 1; j < count; ++j) items[j - 1] = items[j];
            items[count - 1] = p;
            return;
        }
        Append(p);
    }
    // Into the iterator's layout: null, then all but the last; the last goes to *last.
    int Take(VXObjectBase*** buffer, VXObjectBase** last)
    {
        int n = count;
        if (n == 0) {
            VXFree(items);
            return 0;
        }
        *last = items[n - 1];
        for (int i = n - 1; i > 0; --i) items[i] = items[i - 1];
        items[0] = nullptr;
        *buffer = items;
        return n;
    }
};

VXObjectBase* FindActive(int id)
{
    CInstance* inst = CInstance::Find(id);
    return inst && inst->IsActive() ? inst : nullptr;
}

int GatherAll(VXObjectBase*** buffer, VXObjectBase** last)
{
    SGather g;
    if (g_pRunInstances)
        for (CInstance* p = g_pRunInstances->m_Active.head; p; p = p->i_activenext)
            if (p->IsActive()) g.Append(p);
    return g.Take(buffer, last);
}

// The object list holds each instance once; only the pending lists can repeat one, and a
// repeated instance is visited at the place of its last listing.
int GatherObject(int object, VXObjectBase*** buffer, VXObjectBase** last)
{
    if (!Object_Exists(object)) return 0;
    SGather g;
    CObjectKV* obj = Object_Lookup(object);
    int fromList = 0;
    for (SInstanceNode* n = obj->m_InstancesRecursive.head; n && n->inst; n = n->next) {
        if (n->inst->IsActive()) g.Append(n->inst);
        ++fromList;
    }
    WithObjIterator it(object, nullptr, nullptr, false);
    for (int skipped = 0; skipped < fromList && *it; ++skipped) it.Next();
    for (VXObjectBase* p = *it; p; p = *it) {
        CInstance* inst = static_cast<CInstance*>(p);
        if (inst->IsActive()) g.AppendMovingToTail(inst);
        it.Next();
    }
    return g.Take(buffer, last);
}

}  // namespace

void Instance_InstallHooks()
{
    g_WithHooks.findActive = FindActive;
    g_WithHooks.gatherAll = GatherAll;
    g_WithHooks.gatherObject = GatherObject;
    g_ErrorHooks.objectName = Object_Name;
    g_ErrorHooks.eventName = Error_Event_Name;
    g_pfnEventUncaught = VXCatchKVLException;
}
