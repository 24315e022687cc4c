// Reading and writing script variables by target and id: one object, self or other passed in
// as objects, the global object, all instances, an object's instances, an instance id, or an
// object value. Ids in the built-in range on an instance go to the row's getter and setter;
// every other id is a slot of the object's variables.
#pragma once

#include <cstdint>

#include "runner/core/array.h"
#include "runner/core/value.h"
#include "runner/core/variable_table.h"
#include "runner/instance/instance.h"

struct VXRValue;

enum : int {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_GLOBAL = -5,
};
constexpr int TARGET_INSTANCE_BASE = 100000;

extern bool g_fInstanceNotFound;

bool Variable_GetBuiltIn_Direct(VXObjectBase* obj, int row, int index, RValue* result);
bool Variable_SetBuiltIn_Direct(VXObjectBase* obj, int row, int index, RValue* value);
// The general forms of the two below: every target, id and index.
bool Variable_GetValue_Direct_Any(VXObjectBase* obj, int id, int index, RValue* result, bool prepare, bool write);
bool Variable_SetValue_Direct_Any(VXObjectBase* obj, int id, int index, RValue* value);

// Values that a copy takes whole: no count, owner or property behind them.
inline bool Variable_HoldsPlainValue(const RValue* v)
{
    const uint32_t k = KIND_RValue(v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_UNDEFINED;
}

// The float a marked built-in row names in the instance (see RVariableRoutine).
inline float* Variable_FloatField(CInstance* inst, int offset)
{
    return reinterpret_cast<float*>(reinterpret_cast<char*>(inst) + offset);
}

// What compiled code does most, inline where it calls: an instance's built-in row, or a number
// in one of its own variables. Everything else takes the general form, with the same effect.
inline bool Variable_GetValue_Direct(VXObjectBase* obj, int id, int index, RValue* result, bool prepare, bool write)
{
    if (obj && obj->m_objectKind == OBJKIND_INSTANCE) {
        CInstance* inst = static_cast<CInstance*>(obj);
        if (static_cast<unsigned>(id) < static_cast<unsigned>(g_nStartGlobalVariables)) {
            const RVariableRoutine& row = builtin_variables[id];
            if (row.f_floatField > 0 && row.f_get_routine == row.f_fieldGet) {
                *result = MakeReal(*Variable_FloatField(inst, row.f_floatField));
                return true;
            }
            *result = MakeUnset();
            PFN_VariableAccess get = row.f_get_routine;
            return get ? get(inst, index, result) : false;
        }
        if (index == ARRAY_INDEX_NO_INDEX) {
            RValue* cell = inst->OwnVar(id);
            if (cell && Variable_HoldsPlainValue(cell)) {
                *result = *cell;
                g_pGetRValueContainer = nullptr;
                return true;
            }
        }
    }
    return Variable_GetValue_Direct_Any(obj, id, index, result, prepare, write);
}

inline bool Variable_SetValue_Direct(VXObjectBase* obj, int id, int index, RValue* value)
{
    if (obj && obj->m_objectKind == OBJKIND_INSTANCE) {
        CInstance* inst = static_cast<CInstance*>(obj);
        if (static_cast<unsigned>(id) < static_cast<unsigned>(g_nStartGlobalVariables)) {
            const RVariableRoutine& row = builtin_variables[id];
            PFN_VariableAccess set = row.f_set_routine;
            if (row.f_floatSet != VARFIELD_SET_ROUTINE && set == row.f_fieldSet && KIND_RValue(value) == VALUE_REAL) {
                const float f = static_cast<float>(value->val);
                if (row.f_floatSet == VARFIELD_SET_X) inst->SetPosition(f, inst->i_y);
                else if (row.f_floatSet == VARFIELD_SET_Y) inst->SetPosition(inst->i_x, f);
                else *Variable_FloatField(inst, row.f_floatField) = f;
                return true;
            }
            if (set) return set(inst, index, value);
        } else if (index == ARRAY_INDEX_NO_INDEX && Variable_HoldsPlainValue(value)) {
            // A number written over a number needs no barrier and no release.
            RValue* own = inst->OwnVar(id);
            if (own && (Variable_HoldsPlainValue(own) || KIND_RValue(own) == VALUE_UNSET)) {
                *own = *value;
                return true;
            }
        }
    }
    return Variable_SetValue_Direct_Any(obj, id, index, value);
}

bool VXKVL_Variable_GetValue(int target, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_GetValue_OBJTYPE(int object, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_GetValue_INSTANCE_ID(int instanceId, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_GetValue(const RValue& target, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_SetValue(int target, int id, int index, RValue* value);
bool VXKVL_Variable_SetValue(const RValue& target, int id, int index, RValue* value);
CInstance* VXKVL_FindInstance(int target);
// Raises the error of a failed read by target number, in its fixed order of causes.
void Variable_ReportReadFailure(int target, int id, int index);
