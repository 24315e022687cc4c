#include "runner/builtins/interp_variables.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "runner/builtins/math_builtins_internal.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

template <class T>
void cARRAY_STRUCTURE<T>::Resize(int n)
{
    if (n <= 0) {
        std::free(data);
        data = nullptr;
        count = 0;
        return;
    }
    T* grown = static_cast<T*>(std::realloc(data, sizeof(T) * size_t(n)));
    if (!grown) return;
    if (n > count) std::memset(static_cast<void*>(grown + count), 0, sizeof(T) * size_t(n - count));
    data = grown;
    count = n;
}
template struct cARRAY_STRUCTURE<bool>;

cARRAY_STRUCTURE<bool> globdecl;

namespace {

// Writes may raise script errors; the destination leaves the context stack either way.
struct ContextPush {
    explicit ContextPush(VXObjectBase* obj) { PushContextStack(obj); }
    ~ContextPush() { PopContextStack(1); }
    ContextPush(const ContextPush&) = delete;
    ContextPush& operator=(const ContextPush&) = delete;
};

bool IsUnset(const RValue* v) { return KIND_RValue(v) == VALUE_UNSET; }

bool HasObjectKind(const RValue* v, int kind)
{
    return KIND_RValue(v) == VALUE_OBJECT && v->pObj && v->pObj->m_objectKind == kind;
}

// The inline element when the object has one for the id, else its cell, made (unset) if missing.
RValue* SlotOf(VXObjectBase* obj, int id)
{
    if (obj->m_slotValues && id >= 0 && uint32_t(id) < obj->m_slotCapacity) return &obj->m_slotValues[id];
    return obj->InternalGetVXVar(id);
}

bool Matches(const CInstance* inst, int object)
{
    return inst->i_objindex == object || (inst->i_object && inst->i_object->IsDecendentOf(object));
}

CInstance* FirstActiveIn(const SInstanceList& list, int object)
{
    for (int i = 0; i < list.count; ++i) {
        CInstance* inst = list.items[i];
        if (inst && inst->IsActive() && Matches(inst, object)) return inst;
    }
    return nullptr;
}

CInstance* FirstActiveOfRoom()
{
    if (!g_pRunInstances) return nullptr;
    for (CInstance* inst = g_pRunInstances->m_Active.head; inst; inst = inst->i_activenext)
        if (inst->IsActive()) return inst;
    return nullptr;
}

// Unset after a lookup, a variable named like a script or built-in reads as that function.
bool FunctionNamed(int id, RValue* result)
{
    const char* name = Code_Variable_Find_Name(nullptr, -1, id);
    int function = -1;
    if (!name || !Code_Function_Find(name, &function) || function < 0) return false;
    RValue args[2] = {MakeUndefined(), MakeReal(function)};
    RValue method = MakeUndefined();
    F_Method(method, nullptr, nullptr, 2, args);
    if (KIND_RValue(&method) != VALUE_OBJECT) {
        FREE_RValue(&method);
        return false;
    }
    FREE_RValue(result);
    *result = method;
    return true;
}

void WriteFlagged(VXObjectBase* owner, RValue* slot, RValue* value, int index)
{
    const bool wasUnset = IsUnset(slot);
    const uint32_t flags = slot->flags;
    {
        ContextPush push(owner);
        SET_RValue(slot, value, owner, index);
    }
    slot->flags = wasUnset ? ERV_Default : flags;
}

}  // namespace

bool Variable_GetValue(int target, int id, int index, RValue* result, bool prepare, bool write)
{
    g_fInstanceNotFound = false;
    CInstance* inst = nullptr;
    if (target == TARGET_ALL) {
        inst = FirstActiveOfRoom();
    } else if (target >= 0 && target < TARGET_INSTANCE_BASE) {
        if (CObjectKV* o = Object_Lookup(target))
            for (SInstanceNode* n = o->m_InstancesRecursive.head; n && !inst; n = n->next)
                if (n->inst && n->inst->IsActive()) inst = n->inst;
        if (!inst) inst = FirstActiveIn(g_InstanceChangeArray, target);
        if (!inst) inst = FirstActiveIn(g_InstanceActivateDeactive, target);
    } else if (target >= TARGET_INSTANCE_BASE) {
        inst = CInstance::Find(target);
        if (inst && (inst->i_flags & INSTF_DESTROYED)) inst = nullptr;
    }
    if (!inst) {
        *result = MakeUnset();
        g_fInstanceNotFound = true;
        return false;
    }
    return Variable_GetValue_Direct(inst, id, index, result, prepare, write);
}

bool Variable_SetValue(int target, int id, int index, RValue* value)
{
    if (target == TARGET_ALL) {
        if (!g_pRunInstances) return false;
        bool any = false, ok = false;
        for (CInstance* inst = g_pRunInstances->m_Active.head; inst; inst = inst->i_activenext) {
            if (!inst->IsActive()) continue;
            any = true;
            ok = Variable_SetValue_Direct(inst, id, index, value);
        }
        if (!any) VXError("Unable to find any instance for object index '%d'", target);
        return ok;
    }
    if (target >= TARGET_INSTANCE_BASE) {
        CInstance* inst = CInstance::Find(target);
        if (!inst) {
            VXError("Unable to find any instance for object index '%d'", target);
            return false;
        }
        if (inst->i_flags & INSTF_DESTROYED) return false;
        return Variable_SetValue_Direct(inst, id, index, value);
    }
    if (target < 0) return false;
    bool found = false, ok = false;
    if (CObjectKV* o = Object_Lookup(target)) {
        for (SInstanceNode* n = o->m_InstancesRecursive.head; n; n = n->next) {
            if (!n->inst || !n->inst->IsActive()) continue;
            found = true;
            ok = Variable_SetValue_Direct(n->inst, id, index, value);
        }
    }
    for (const SInstanceList* list : {&g_InstanceChangeArray, &g_InstanceActivateDeactive}) {
        for (int i = 0; i < list->count; ++i) {
            CInstance* inst = list->items[i];
            if (!inst || (inst->i_flags & INSTF_DESTROYED) || !Matches(inst, target)) continue;
            // Waiting to be activated: it exists for the game, but takes no write yet.
            found = true;
            if (inst->IsActive()) ok = Variable_SetValue_Direct(inst, id, index, value);
        }
    }
    if (!found) {
        VXError("Unable to find any instance for object index '%d' name '%s'", target,
                Object_Exists(target) ? Object_Name(target) : "(null)");
        return false;
    }
    return ok;
}

bool Variable_SetValue(const RValue& target, int id, int index, RValue* value)
{
    switch (KIND_RValue(&target)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        return Variable_SetValue(INT32_RValue(&target), id, index, value);
    case VALUE_OBJECT:
        return Variable_SetValue_Direct(target.pObj, id, index, value);
    default:
        return false;
    }
}

void VXKVL_ErrCheck_Variable_GetValue(const RValue& target, int id, int index, RValue* result)
{
    switch (KIND_RValue(&target)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        const int t = INT32_RValue(&target);
        g_fIndexOutOfRange = false;
        if (!Variable_GetValue(t, id, index, result, false, false)) Variable_ReportReadFailure(t, id, index);
        return;
    }
    case VALUE_OBJECT:
        Variable_GetValue_Direct(target.pObj, id, index, result, false, false);
        return;
    default:
        return;
    }
}

const char* Variable_GetObjectName(CInstance* self, CInstance* other, int target)
{
    WithObjIterator it(target, self, other, false);
    VXObjectBase* obj = *it;
    const char* name = nullptr;
    if (obj) {
        if (obj->m_objectKind == OBJKIND_SCRIPTREF) return "function";
        if (obj->m_objectKind == OBJKIND_ACCESSOR) return "accessor";
        if (obj->m_objectKind == OBJKIND_INSTANCE) {
            CInstance* inst = static_cast<CInstance*>(obj);
            if (inst->i_object) name = Object_Name(inst->i_objindex);
        } else if (const char* tag = obj->m_classTag) {
            if (std::strncmp(tag, "___struct___", 12) == 0) return "struct";
            name = std::strncmp(tag, "kvl_Script_", 11) == 0 ? tag + 11 : tag;
        }
    }
    if (!name) {
        g_fInstanceNotFound = true;
        return "<unknown_object>";
    }
    return name;
}

bool Variable_Global_GetVar(int id, int index, RValue* result, bool prepare, bool write)
{
    *result = MakeUnset();
    VXObjectBase* global = g_pGlobal;
    if (!global || global->m_slotCount == 0) return false;
    RValue* slot = SlotOf(global, id);
    if (prepare && KIND_RValue(slot) != VALUE_ARRAY) {
        FREE_RValue(slot);
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->m_owner = g_CurrentArrayOwner;
        slot->pRefArray = a;
        slot->kind = VALUE_ARRAY;
        DeterminePotentialRoot(global, a);
    }
    g_pGetRValueContainer = global;
    bool ok = GET_RValue(result, slot, global, index, prepare, write);
    g_pGetRValueContainer = nullptr;
    if (IsUnset(result) && FunctionNamed(id, result)) return true;
    return ok;
}

bool Variable_Global_SetVar(int id, int index, RValue* value)
{
    VXObjectBase* global = g_pGlobal;
    if (!global || global->m_slotCount == 0) return false;
    WriteFlagged(global, SlotOf(global, id), value, index);
    return true;
}

bool Variable_Scope_GetVar(int id, int index, RValue* result)
{
    *result = MakeUnset();
    for (VXObjectBase* scope = g_pScopeHead; scope; scope = scope->m_poolPrev) {
        if (scope->m_slotCount == 0) continue;
        RValue* slot = SlotOf(scope, id);
        if (IsUnset(slot)) continue;
        if (HasObjectKind(slot, OBJKIND_ACCESSOR)) {
            Call_Accessor_Get(scope, result, slot);
            break;
        }
        GET_RValue(result, slot, scope, index, false, false);
        if (!IsUnset(result)) return true;
    }
    if (IsUnset(result)) return FunctionNamed(id, result);
    return true;
}

bool Variable_Scope_SetVar(int id, int index, RValue* value)
{
    VXObjectBase* innermost = g_pScopeHead;
    if (!innermost || innermost->m_slotCount == 0) return false;
    VXObjectBase* target = innermost;
    for (VXObjectBase* scope = innermost; scope; scope = scope->m_poolPrev) {
        if (scope->m_slotCount == 0) continue;
        RValue* held = scope->InternalReadVXVar(id);
        if (scope->m_slotValues && id >= 0 && uint32_t(id) < scope->m_slotCapacity) held = &scope->m_slotValues[id];
        if (held && !IsUnset(held)) {
            target = scope;
            break;
        }
    }
    RValue* slot = SlotOf(target, id);
    if (HasObjectKind(slot, OBJKIND_ACCESSOR)) {
        Call_Accessor_Set(target, value, slot);
        return true;
    }
    WriteFlagged(target, slot, value, index);
    return true;
}

bool Variable_Scope_DeleteVar(int id, int index)
{
    for (VXObjectBase* scope = g_pScopeHead; scope; scope = scope->m_poolPrev) {
        if (scope->m_slotCount == 0) continue;
        RValue* slot = SlotOf(scope, id);
        if (IsUnset(slot)) continue;
        if (!(slot->flags & ERV_Configurable)) return false;
        (void)index;  // a delete takes the whole variable
        FREE_RValue(slot);
        *slot = MakeUnset();
        return true;
    }
    return true;
}

void Variable_Global_Init()
{
    globdecl.Resize(0);
    globdecl.Resize(kGlobalDeclaredInitial);
}

void Variable_Global_Free() { globdecl.Resize(0); }

void Variable_Global_Declare(int id)
{
    if (id < VARIABLE_ID_BASE) return;
    const int at = id - VARIABLE_ID_BASE;
    if (at >= globdecl.count) {
        int size = globdecl.count;
        while (size <= at) size += kGlobalDeclaredStep;
        globdecl.Resize(size);
        if (globdecl.count <= at) return;
    }
    globdecl.data[at] = true;
}

bool Variable_Global_Declared(int id)
{
    if (id < VARIABLE_ID_BASE) return false;
    const int at = id - VARIABLE_ID_BASE;
    return at < globdecl.count && globdecl.data[at];
}
