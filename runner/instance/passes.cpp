#include "runner/instance/passes.h"

#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"

uint64_t Pass_TakeValue() { return CInstance::ms_CurrentCreateCounter++; }

namespace {

bool ListedSubtype(int type, int subtype)
{
    return type >= 0 && type < OBJ_LIST_TYPES && subtype >= 0 && subtype < OBJ_LIST_SUBTYPES;
}

}  // namespace

// Shared by the passes: the object list is re-read after each object so that objects added to
// it during the pass are reached, and the next node is fetched before the event can unlink the
// current one.
template <class F>
static void ForEachListedInstance(int type, int subtype, uint64_t passValue, F&& f)
{
    if (!ListedSubtype(type, subtype)) return;
    for (int n = 0; n < obj_numb_event[type][subtype]; ++n) {
        CObjectKV* obj = Object_Lookup(obj_has_event[type][subtype].items[n]);
        if (!obj) continue;
        for (SInstanceNode* node = obj->m_Instances.head; node;) {
            SInstanceNode* next = node->next;
            CInstance* inst = node->inst;
            if (inst && inst->IsActive() && inst->i_createcounter <= passValue) f(inst);
            node = next;
        }
    }
}

void Pass_RaiseForList(int type, int subtype)
{
    if (!ListedSubtype(type, subtype)) return;
    uint64_t pass = Pass_TakeValue();
    // The object list is re-read after each object so that objects added to it during the pass
    // are reached, and the next node is fetched before the event can unlink the current one.
    for (int n = 0; n < obj_numb_event[type][subtype]; ++n) {
        CObjectKV* obj = Object_Lookup(obj_has_event[type][subtype].items[n]);
        if (!obj) continue;
        SEventBatch batch(obj->GetEventRecursive(type, subtype), type, subtype);
        batch.RunForList(obj, pass);
    }
}

void HandleStep(int kind) { Pass_RaiseForList(ev_step, kind); }

void HandleAlarm()
{
    uint64_t pass = Pass_TakeValue();
    for (int n = 0; n < INSTANCE_ALARMS; ++n)
        ForEachListedInstance(ev_alarm, n, pass, [&](CInstance* inst) {
            if (inst->i_timer[n] < 0) return;
            if (--inst->i_timer[n] == 0) Perform_Event(inst, inst, ev_alarm, n);
        });
}

void HandleJoystick() {}
void HandleJoy(int subtype) { Pass_RaiseForList(ev_mouse, subtype); }
