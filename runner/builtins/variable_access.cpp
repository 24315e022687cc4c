#include "runner/builtins/variable_access.h"

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"
#include "runner/core/variable_table.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

bool g_fInstanceNotFound = false;

namespace {

bool IsInstance(const VXObjectBase* obj) { return obj && obj->m_objectKind == OBJKIND_INSTANCE; }

// What a row's routine is given as its instance: global rows ignore it, and an object that is
// not an instance is never passed off as one.
CInstance* AsInstance(VXObjectBase* obj) { return IsInstance(obj) ? static_cast<CInstance*>(obj) : nullptr; }

// An id served by a getter and setter on this object. Only instances have instance fields, so on
// any other object every id is an ordinary slot.
bool IsBuiltInOn(const VXObjectBase* obj, int id)
{
    return id >= 0 && id < BUILTIN_VARIABLE_RANGE && IsInstance(obj) && id < g_nStartGlobalVariables;
}

RValue* OwnSlot(VXObjectBase* obj, int id)
{
    if (IsInstance(obj)) return static_cast<CInstance*>(obj)->OwnVar(id);
    if (obj->m_slotValues && id >= 0 && static_cast<uint32_t>(id) < obj->m_slotCapacity) return &obj->m_slotValues[id];
    return obj->InternalReadVXVar(id);
}

bool HoldsPlainValue(const RValue* v) { return Variable_HoldsPlainValue(v); }

RValue* CreatedSlot(VXObjectBase* obj, int id)
{
    if (IsInstance(obj)) return static_cast<CInstance*>(obj)->OwnVarCreated(id);
    if (obj->m_slotValues && id >= 0 && static_cast<uint32_t>(id) < obj->m_slotCapacity) return &obj->m_slotValues[id];
    return obj->InternalGetVXVar(id);
}

// The cell of a variable the object is known not to have (OwnSlot answered null): made without
// looking for it again.
RValue* NewSlot(VXObjectBase* obj, int id)
{
    if (IsInstance(obj)) return static_cast<CInstance*>(obj)->OwnVarNew(id);
    return obj->InternalNewVXVar(id);
}

// An indexed store through a read: the missing variable becomes an empty array.
RValue* PreparedSlot(VXObjectBase* obj, int id)
{
    RValue* slot = CreatedSlot(obj, id);
    FREE_RValue(slot);
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->m_owner = g_CurrentArrayOwner;
    slot->pRefArray = a;
    slot->flags = 0;
    slot->kind = VALUE_ARRAY;
    DeterminePotentialRoot(obj, a);
    return slot;
}

// Own slot, then the prototype's; with prepare a new empty array in the own slot.
RValue* FindReadSlot(VXObjectBase* obj, int id, bool prepare, VXObjectBase** container)
{
    *container = obj;
    RValue* slot = OwnSlot(obj, id);
    if (!slot && obj->m_protoObject) {
        slot = OwnSlot(obj->m_protoObject, id);
        if (slot) *container = obj->m_protoObject;
    }
    if (!slot && prepare) {
        slot = PreparedSlot(obj, id);
        *container = obj;
    }
    return slot;
}

bool ReadSlotOf(VXObjectBase* obj, int id, int index, RValue* result, bool prepare, bool write)
{
    VXObjectBase* container = nullptr;
    RValue* slot = FindReadSlot(obj, id, prepare, &container);
    if (!slot) return false;
    g_pGetRValueContainer = container;
    bool ok = GET_RValue(result, slot, obj, index, prepare, write);
    g_pGetRValueContainer = nullptr;
    return ok;
}

void WriteOwnSlot(VXObjectBase* obj, int id, int index, RValue* value)
{
    PushContextStack(obj);
    SET_RValue(CreatedSlot(obj, id), value, obj, index);
    PopContextStack(1);
}

CInstance* FirstActive(const SInstanceLinkedList& list)
{
    for (SInstanceNode* n = list.head; n; n = n->next)
        if (n->inst && n->inst->IsActive()) return n->inst;
    return nullptr;
}

CInstance* FirstPendingOf(const SInstanceList& list, int object, bool orAncestor)
{
    for (int i = 0; i < list.count; ++i) {
        CInstance* inst = list.items[i];
        if (!inst || !inst->IsActive()) continue;
        if (inst->i_objindex == object) return inst;
        if (orAncestor && inst->i_object && inst->i_object->IsDecendentOf(object)) return inst;
    }
    return nullptr;
}

}  // namespace

// The error of a failed read by target number, in its fixed order of causes.
void Variable_ReportReadFailure(int target, int id, int index)
{
    if (g_fIndexOutOfRange) {
        VXError("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_nIndexOutOfRange1, g_nMaxIndexRange1, target,
                id, id, index);
    } else if (g_fInstanceNotFound) {
        VXError("Unable to find any instance for object index '%d' name '%s'", target, Object_Name(target));
    } else {
        VXError("Variable Get %d (%d, %d)", target, id, index);
    }
}

bool Variable_GetBuiltIn_Direct(VXObjectBase* obj, int row, int index, RValue* result)
{
    *result = MakeUnset();
    if (row < 0 || row >= BUILTIN_VARIABLE_RANGE) return false;
    if (row < g_nStartGlobalVariables && !IsInstance(obj))
        return obj ? Variable_GetValue_Direct(obj, row, index, result, false, false) : false;
    RVariableRoutine* r = Variable_BuiltIn_Row(row);
    if (!r || !r->f_get_routine) return false;
    return r->f_get_routine(AsInstance(obj), index, result);
}

bool Variable_SetBuiltIn_Direct(VXObjectBase* obj, int row, int index, RValue* value)
{
    if (row < 0 || row >= BUILTIN_VARIABLE_RANGE) return false;
    if (row < g_nStartGlobalVariables && !IsInstance(obj))
        return obj ? Variable_SetValue_Direct(obj, row, index, value) : false;
    RVariableRoutine* r = Variable_BuiltIn_Row(row);
    if (!r || !r->f_set_routine) return false;
    return r->f_set_routine(AsInstance(obj), index, value);
}

bool Variable_GetValue_Direct_Any(VXObjectBase* obj, int id, int index, RValue* result, bool prepare, bool write)
{
    *result = MakeUnset();
    if (!obj) return false;
    if (IsBuiltInOn(obj, id)) {
        RVariableRoutine* r = Variable_BuiltIn_Row(id);
        if (!r || !r->f_get_routine) return false;
        return r->f_get_routine(AsInstance(obj), index, result);
    }
    VXObjectBase* container = obj;
    RValue* slot = OwnSlot(obj, id);
    if (!slot && obj->m_protoObject) {
        slot = OwnSlot(obj->m_protoObject, id);
        if (slot) container = obj->m_protoObject;
    }
    // The interpreter's frame with a static object is the next fall-back; compiled code has no
    // such frame.
    if (!slot && prepare) {
        slot = PreparedSlot(obj, id);
        container = obj;
    }
    if (!slot) {
        g_pGetRValueContainer = nullptr;
        return false;
    }
    // Most reads of compiled code are of a number: nothing to count, own or check.
    if (index == ARRAY_INDEX_NO_INDEX && HoldsPlainValue(slot)) {
        *result = *slot;
        g_pGetRValueContainer = nullptr;
        return true;
    }
    g_pGetRValueContainer = container;
    bool ok = GET_RValue(result, slot, obj, index, prepare, write);
    g_pGetRValueContainer = nullptr;
    return ok;
}

bool Variable_SetValue_Direct_Any(VXObjectBase* obj, int id, int index, RValue* value)
{
    if (!obj) return false;
    if (IsBuiltInOn(obj, id)) {
        RVariableRoutine* r = Variable_BuiltIn_Row(id);
        if (r && r->f_set_routine) return r->f_set_routine(AsInstance(obj), index, value);
        VXError("unable to set built in variable %s\n", Variable_BuiltIn_Find_Name(id));
        return false;
    }
    // Nothing between this look and the store adds a variable: its answer stands.
    RValue* slot = OwnSlot(obj, id);
    if (!slot && obj->m_protoObject) {
        RValue* inherited = OwnSlot(obj->m_protoObject, id);
        // A native property on the prototype takes the write through its setter.
        if (inherited && KIND_RValue(inherited) == VALUE_OBJECT && inherited->pObj &&
            inherited->pObj->m_objectKind == OBJKIND_NATIVE_PROPERTY)
            slot = inherited;
    }
    if (!slot) slot = NewSlot(obj, id);
    // A number written over a number, or into a new cell (as a Create event's first writes of its
    // variables are), needs no barrier, no release and no setter: the store is a copy.
    if (index == ARRAY_INDEX_NO_INDEX && HoldsPlainValue(value) &&
        (HoldsPlainValue(slot) || KIND_RValue(slot) == VALUE_UNSET)) {
        *slot = *value;
        return true;
    }
    // The context is the barrier's: only a value that holds an object needs it.
    PushContextStack(obj);
    SET_RValue(slot, value, obj, index);
    PopContextStack(1);
    return true;
}

VariableAccessed Variable_GetValue_Direct_Cold(VXObjectBase* obj, int id, int index, bool prepare, bool write)
{
    VariableAccessed read;
    read.ok = Variable_GetValue_Direct_Any(obj, id, index, &read.value, prepare, write);
    return read;
}

VariableAccessed Variable_SetValue_Direct_Cold(VXObjectBase* obj, int id, int index, RValue value)
{
    VariableAccessed written;
    written.value = value;
    written.ok = Variable_SetValue_Direct_Any(obj, id, index, &written.value);
    return written;
}

bool VXKVL_Variable_GetValue_OBJTYPE(int object, int id, int index, RValue* result, bool prepare, bool write)
{
    g_fInstanceNotFound = false;
    CInstance* inst = nullptr;
    if (CObjectKV* o = Object_Lookup(object)) inst = FirstActive(o->m_InstancesRecursive);
    if (!inst) inst = FirstPendingOf(g_InstanceChangeArray, object, false);
    if (!inst) inst = FirstPendingOf(g_InstanceActivateDeactive, object, false);
    if (!inst) {
        g_fInstanceNotFound = true;
        return false;
    }
    return ReadSlotOf(inst, id, index, result, prepare, write);
}

bool VXKVL_Variable_GetValue_INSTANCE_ID(int instanceId, int id, int index, RValue* result, bool prepare, bool write)
{
    g_fInstanceNotFound = false;
    CInstance* inst = CInstance::Find(instanceId);
    // A deactivated instance can still be read; a destroyed one cannot.
    if (!inst || (inst->i_flags & INSTF_DESTROYED)) {
        g_fInstanceNotFound = true;
        return false;
    }
    return ReadSlotOf(inst, id, index, result, prepare, write);
}

bool VXKVL_Variable_GetValue(int target, int id, int index, RValue* result, bool prepare, bool write)
{
    *result = MakeUnset();
    g_fIndexOutOfRange = false;
    g_fInstanceNotFound = false;
    bool ok = false;
    if (target == TARGET_GLOBAL) {
        ok = Variable_GetValue_Direct(g_pGlobal, id, index, result, prepare, write);
    } else if (target == TARGET_ALL) {
        if (!g_pRunInstances) return false;
        for (CInstance* inst = g_pRunInstances->m_Active.head; inst; inst = inst->i_activenext) {
            if (!inst->IsActive()) continue;
            VXObjectBase* container = nullptr;
            RValue* slot = FindReadSlot(inst, id, false, &container);
            if (!slot) continue;
            FREE_RValue(result);
            g_pGetRValueContainer = container;
            ok = GET_RValue(result, slot, inst, index, prepare, write);
            g_pGetRValueContainer = nullptr;
        }
    } else if (target == TARGET_NOONE) {
        *result = MakeUndefined();
        return true;
    } else if (target < 0) {
        ok = false;  // self and other reach the direct forms with their objects
    } else if (target < TARGET_INSTANCE_BASE) {
        ok = VXKVL_Variable_GetValue_OBJTYPE(target, id, index, result, prepare, write);
    } else {
        ok = VXKVL_Variable_GetValue_INSTANCE_ID(target, id, index, result, prepare, write);
    }
    if (ok) return true;
    Variable_ReportReadFailure(target, id, index);
    return false;
}

bool VXKVL_Variable_GetValue(const RValue& target, int id, int index, RValue* result, bool prepare, bool write)
{
    if (KIND_RValue(&target) != VALUE_OBJECT)
        return VXKVL_Variable_GetValue(INT32_RValue(&target), id, index, result, prepare, write);
    VXObjectBase* obj = target.pObj;
    int objectIndex = IsInstance(obj) ? static_cast<CInstance*>(obj)->i_objindex : -1;
    g_fIndexOutOfRange = false;
    g_fInstanceNotFound = false;
    if (Variable_GetValue_Direct(obj, id, index, result, prepare, write)) return true;
    if (g_fIndexOutOfRange) {
        VXError("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_nIndexOutOfRange1, g_nMaxIndexRange1,
                objectIndex, id, id, index);
    } else if (g_fInstanceNotFound) {
        VXError("Unable to find any instance for object index '%d' name '%s'", objectIndex, Object_Name(objectIndex));
    } else {
        VXError("Unable to get variable %s from object %p\n", Code_Variable_Find_Name(nullptr, -1, id),
                static_cast<void*>(obj));
    }
    return false;
}

bool VXKVL_Variable_SetValue(int target, int id, int index, RValue* value)
{
    // Compiled code writes globals through the global object itself; by number only -3 (all)
    // of the negative targets writes anything.
    if (target == TARGET_ALL) {
        if (!g_pRunInstances) return true;
        for (CInstance* inst = g_pRunInstances->m_Active.head; inst; inst = inst->i_activenext)
            if (inst->IsActive()) WriteOwnSlot(inst, id, index, value);
        return true;
    }
    if (target < 0) return false;
    if (target < TARGET_INSTANCE_BASE) {
        if (CObjectKV* o = Object_Lookup(target))
            for (SInstanceNode* n = o->m_InstancesRecursive.head; n; n = n->next)
                if (n->inst && n->inst->IsActive()) WriteOwnSlot(n->inst, id, index, value);
        for (int i = 0; i < g_InstanceChangeArray.count; ++i) {
            CInstance* inst = g_InstanceChangeArray.items[i];
            if (inst && inst->IsActive() && inst->i_objindex == target) WriteOwnSlot(inst, id, index, value);
        }
        return true;
    }
    CInstance* inst = CInstance::Find(target);
    if (inst && !(inst->i_flags & INSTF_DESTROYED)) WriteOwnSlot(inst, id, index, value);
    return true;
}

bool VXKVL_Variable_SetValue(const RValue& target, int id, int index, RValue* value)
{
    if (KIND_RValue(&target) == VALUE_OBJECT) return Variable_SetValue_Direct(target.pObj, id, index, value);
    return VXKVL_Variable_SetValue(INT32_RValue(&target), id, index, value);
}

CInstance* VXKVL_FindInstance(int target)
{
    if (target >= 0 && target < TARGET_INSTANCE_BASE) {
        CObjectKV* o = Object_Lookup(target);
        CInstance* first = o ? FirstActive(o->m_InstancesRecursive) : nullptr;
        if (first) {
            if (CInstance* pending = FirstPendingOf(g_InstanceActivateDeactive, target, true)) return pending;
            if (CInstance* changed = FirstPendingOf(g_InstanceChangeArray, target, true)) return changed;
            return first;
        }
    }
    if (target >= 0)
        if (CInstance* inst = CInstance::Find(target)) return inst;
    VXError("Unable to find any instance for object index '%d' name '%s'", target,
            Object_Exists(target) ? Object_Name(target) : "(null)");
    return nullptr;
}
