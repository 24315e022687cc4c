// The variable built-ins of instances and structs: a target (a struct, or the first live
// instance a number denotes) and a name turned into a built-in row or a variable slot. Ids of
// instance built-ins go through the variable access, with their getters and setters; other ids
// live in the object's own storage, read with a fall-back to its prototype.
#include "runner/builtins/misc_builtins.h"
#include "runner/builtins/misc_internal.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/core/value_pool.h"
#include "runner/core/variable_names.h"
#include "runner/core/variable_table.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_obj_iterator.h"

namespace {

bool Live(VXObjectBase* obj)
{
    if (obj->m_objectKind != OBJKIND_INSTANCE) return true;
    return !(static_cast<CInstance*>(obj)->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED));
}

// A struct argument is the target itself; a number names instances, of which the first live one
// is taken.
VXObjectBase* TargetOf(RValue* arg, CInstance* self, CInstance* other)
{
    if (KIND_RValue(arg) == VALUE_OBJECT) return arg->pObj;
    for (WithObjIterator it(VXGetInt32(arg, 0), self, other, false); VXObjectBase* obj = *it; it.Next())
        if (Live(obj)) return obj;
    return nullptr;
}

// The cell of `id` in the object's own storage, or null.
RValue* OwnCell(VXObjectBase* obj, int id)
{
    if (obj->m_slotValues && id >= 0 && static_cast<uint32_t>(id) < obj->m_slotCapacity) return &obj->m_slotValues[id];
    if (!obj->m_valueMap) return nullptr;
    RValue** cell = obj->m_valueMap->Find(id);
    return cell ? *cell : nullptr;
}

RValue* OwnOrCreatedCell(VXObjectBase* obj, int id)
{
    if (obj->m_slotValues && id >= 0 && static_cast<uint32_t>(id) < obj->m_slotCapacity) return &obj->m_slotValues[id];
    return obj->InternalGetVXVar(id);
}

bool Holds(VXObjectBase* obj, int id)
{
    if (obj->m_slotValues) return true;
    RValue* cell = OwnCell(obj, id);
    // A property the object model deleted leaves its cell unset: that is no variable.
    return cell && KIND_RValue(cell) != VALUE_UNSET;
}

bool HoldsOrInherits(VXObjectBase* obj, int id)
{
    return Holds(obj, id) || (obj->m_protoObject && Holds(obj->m_protoObject, id));
}

// Storage is used directly for every id past the instance built-ins, except on the global
// object, whose global built-ins answer through their own getters and setters.
bool Direct(VXObjectBase* obj, int id) { return obj != g_pGlobal && id > g_nStartGlobalVariables; }

void Read(VXObjectBase* obj, const char* name, int id, RValue* out)
{
    *out = MakeUnset();
    if (obj == g_pGlobal && Variable_BuiltIn_Find(name) == id) {
        Variable_GetBuiltIn_Direct(obj, id, ARRAY_INDEX_NO_INDEX, out);
        return;
    }
    if (!Direct(obj, id)) {
        Variable_GetValue_Direct(obj, id, ARRAY_INDEX_NO_INDEX, out, false, false);
        return;
    }
    VXObjectBase* container = obj;
    RValue* cell = OwnCell(obj, id);
    if (!cell && obj->m_protoObject) {
        container = obj->m_protoObject;
        cell = OwnCell(container, id);
    }
    if (!cell) return;
    g_pGetRValueContainer = container;
    GET_RValue(out, cell, obj, ARRAY_INDEX_NO_INDEX, false, false);
    g_pGetRValueContainer = nullptr;
}

void Write(VXObjectBase* obj, const char* name, int id, RValue* value)
{
    if (obj == g_pGlobal && Variable_BuiltIn_Find(name) == id) {
        if (id >= g_nStartGlobalVariables) Variable_SetBuiltIn_Direct(obj, id, ARRAY_INDEX_NO_INDEX, value);
        return;
    }
    if (!Direct(obj, id)) {
        Variable_SetValue_Direct(obj, id, ARRAY_INDEX_NO_INDEX, value);
        return;
    }
    PushContextStack(obj);
    SET_RValue(OwnOrCreatedCell(obj, id), value, obj, ARRAY_INDEX_NO_INDEX);
    PopContextStack(1);
}

bool Exists(VXObjectBase* obj, const char* name)
{
    int id = Variable_IdOfName(name, false);
    if (id < 0) return false;
    if (obj->m_objectKind == OBJKIND_INSTANCE || obj == g_pGlobal) {
        RValue v;
        Read(obj, name, id, &v);
        bool set = KIND_RValue(&v) != VALUE_UNSET;
        if (set) FREE_RValue(&v);
        return set;
    }
    if (HoldsOrInherits(obj, id)) return true;
    // A name that is also a built-in's was tried by its row first; a struct keeps it by slot.
    int slot = Code_Variable_Find_Slot_From_Name(nullptr, name);
    return slot >= 0 && slot != id && HoldsOrInherits(obj, slot);
}

void ReturnUndefinedIfUnset(RValue& result)
{
    if (KIND_RValue(&result) == VALUE_UNSET) result = MakeUndefined();
}

}  // namespace

MISC_BUILTIN(F_VariableInstanceExists)
{
    bool found = false;
    const char* name = VXGetString(args, 1);
    if (KIND_RValue(&args[0]) == VALUE_OBJECT) {
        found = args[0].pObj && Exists(args[0].pObj, name);
    } else {
        for (WithObjIterator it(VXGetInt32(args, 0), self, other, false); VXObjectBase* obj = *it; it.Next())
            if (Live(obj) && Exists(obj, name)) {
                found = true;
                break;
            }
    }
    FREE_RValue(&result);
    result = MakeBool(found);
}

MISC_BUILTIN(F_VariableInstanceGet)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    VXObjectBase* obj = TargetOf(&args[0], self, other);
    const char* name = VXGetString(args, 1);
    int id = obj ? Variable_IdOfName(name, false) : -1;
    if (id < 0) return;
    Read(obj, name, id, &result);
    ReturnUndefinedIfUnset(result);
}

void VXKVL_variable_struct_set(CInstance* self, CInstance* other, RValue* target, const char* name, RValue* value)
{
    VXObjectBase* obj = TargetOf(target, self, other);
    int id = obj ? Variable_IdOfName(name, true) : -1;
    if (id >= 0) Write(obj, name, id, value);
}

MISC_BUILTIN(F_VariableInstanceSet)
{
    VXKVL_variable_struct_set(self, other, &args[0], VXGetString(args, 1), &args[2]);
}

MISC_BUILTIN(F_VariableInstanceSetPre)
{
    VXKVL_variable_struct_set(self, other, &args[0], VXGetString(args, 1), &args[2]);
    FREE_RValue(&result);
    COPY_RValue(&result, &args[2]);
}

MISC_BUILTIN(F_VariableInstanceSetPost)
{
    FREE_RValue(&result);
    result = MakeUnset();
    VXObjectBase* obj = TargetOf(&args[0], self, other);
    const char* name = VXGetString(args, 1);
    int id = obj ? Variable_IdOfName(name, true) : -1;
    if (id < 0) return;
    if (Direct(obj, id)) {
        if (RValue* cell = OwnCell(obj, id)) COPY_RValue(&result, cell);
    } else {
        Read(obj, name, id, &result);
    }
    Write(obj, name, id, &args[2]);
}

MISC_BUILTIN(F_VariableInstanceNamesCount)
{
    VXObjectBase* obj = TargetOf(&args[0], self, other);
    FREE_RValue(&result);
    result = MakeReal(!obj ? -1 : (obj->m_valueMap ? obj->m_valueMap->GetUsedCount() : 0));
}

MISC_BUILTIN(F_VariableInstanceGetNames)
{
    VXObjectBase* obj = TargetOf(&args[0], self, other);
    FREE_RValue(&result);
    RefDynamicArrayOfRValue* names = ARRAY_RefAlloc();
    names->m_owner = g_CurrentArrayOwner;
    result = MakeUndefined();
    result.pRefArray = names;
    result.kind = VALUE_ARRAY;
    if (!obj || !obj->m_valueMap) return;
    int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = names->m_owner;
    // The map's cell order: what scripts see, whatever order the variables were made in.
    VXVarMap* map = obj->m_valueMap;
    int next = 0;
    for (int pos = 0; pos < map->GetTableSize(); ++pos) {
        if (!map->IsUsed(pos)) continue;
        const char* varName = Code_Variable_Find_Name(nullptr, -1, map->At(pos).k);
        RValue text = MakeUndefined();
        VXCreateString(&text, varName ? varName : "");
        SET_RValue_Array(&result, &text, nullptr, next++);
        FREE_RValue(&text);
    }
    g_CurrentArrayOwner = savedOwner;
}

void VXKVL_variable_struct_remove(CInstance* self, CInstance* other, RValue* target, const char* name)
{
    VXObjectBase* obj = TargetOf(target, self, other);
    if (!obj || !obj->m_valueMap) return;
    VXVarMap* map = obj->m_valueMap;
    int id = Variable_IdOfName(name, false);
    int pos = id >= 0 ? map->FindPosition(id) : -1;
    if (pos < 0) {
        int slot = Code_Variable_Find_Slot_From_Name(nullptr, name);
        pos = slot >= 0 ? map->FindPosition(slot) : -1;
    }
    if (pos < 0) return;
    RValue* cell = map->At(pos).v;
    FREE_RValue(cell);
    *cell = MakeUndefined();
    map->CommonDelete(pos);
    FreeRValue(cell, nullptr);
    obj->NoteVarCellsDropped();
}

MISC_BUILTIN(F_VariableInstanceRemove) { VXKVL_variable_struct_remove(self, other, &args[0], VXGetString(args, 1)); }
