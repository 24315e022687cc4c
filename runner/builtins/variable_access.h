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
#include "runner/instance/instance_fields.h"
#include "runner/instance/instance_move.h"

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
// The general forms of the two below: every target, id and index. Kept out of line, so that the
// fast paths in front of them stay small enough to be inlined where compiled code calls.
[[gnu::noinline]] bool Variable_GetValue_Direct_Any(VXObjectBase* obj, int id, int index, RValue* result, bool prepare,
                                                    bool write);
[[gnu::noinline]] bool Variable_SetValue_Direct_Any(VXObjectBase* obj, int id, int index, RValue* value);

// The general forms as the inline paths call them, cold and by value: what they leave in the
// value comes back whole, so the caller's value never has its address taken. Compiled code builds
// it in place of the call; kept out of memory, its kind is a constant on the inline paths (the
// conversion and release after a read fold away), and no store to it can be taken for one to the
// instance, whose kind word and fields then stay in registers from one access to the next.
struct VariableAccessed {
    RValue value;
    bool ok;
};
[[gnu::cold, gnu::noinline]] VariableAccessed Variable_GetValue_Direct_Cold(VXObjectBase* obj, int id, int index,
                                                                            bool prepare, bool write);
[[gnu::cold, gnu::noinline]] VariableAccessed Variable_SetValue_Direct_Cold(VXObjectBase* obj, int id, int index,
                                                                            RValue value);

// Values that a copy takes whole: no count, owner or property behind them.
inline bool Variable_HoldsPlainValue(const RValue* v)
{
    constexpr uint32_t plain =
        (1u << VALUE_REAL) | (1u << VALUE_INT32) | (1u << VALUE_INT64) | (1u << VALUE_BOOL) | (1u << VALUE_UNDEFINED);
    const uint32_t k = KIND_RValue(v);
    return k < 32 && ((plain >> k) & 1) != 0;
}

// The float a marked built-in row names in the instance (see RVariableField).
inline float* Variable_FloatField(CInstance* inst, unsigned offset)
{
    return reinterpret_cast<float*>(reinterpret_cast<char*>(inst) + offset);
}

// The two rows that move the instance (x and y) share one bit that no other mark has, so the
// setter tells a move from a plain store with one test.
constexpr uint8_t VARFIELD_SET_MOVES = VARFIELD_SET_X & VARFIELD_SET_Y;
static_assert(VARFIELD_SET_MOVES != 0 && (VARFIELD_SET_PLAIN & VARFIELD_SET_MOVES) == 0 &&
                  (VARFIELD_SET_ROUTINE & VARFIELD_SET_MOVES) == 0,
              "the move rows' bit is theirs alone");

// The rows an inline path may read or write in place. Only instance rows are ever marked (the
// instance module marks its fields by name as the table is filled, before the global rows), so
// the mark alone tells an instance row read in place, and the table's own size bounds the test:
// a constant, where the count of instance rows would be a load at every access.
constexpr unsigned VARIABLE_FIELD_ROWS = BUILTIN_VARIABLE_MAX;

// What compiled code does most, inline where it calls and small enough to stay so: an
// instance's built-in row that is a float read in place, or a number in one of its own variables
// that the instance's cache holds. Answers false, having left the result alone, for everything
// else, which the general form serves with the same effect; what it answers true for is a plain
// real, so that a caller that sees the kind as a constant has its conversion and release fold away.
[[gnu::always_inline]] inline bool Variable_GetInstanceValue_InPlace(CInstance* inst, int id, int index, RValue* result)
{
    const unsigned row = static_cast<unsigned>(id);
    if (row < VARIABLE_FIELD_ROWS) {
        const unsigned offset = g_builtinFields[row].offset;
        if (offset != 0) [[likely]] {
            *result = MakeReal(*Variable_FloatField(inst, offset));
            return true;
        }
    } else if (index == ARRAY_INDEX_NO_INDEX && inst->OwnVarHit(id)) [[likely]] {
        // A plain real only (no marks in the kind word's high bits).
        const RValue* cell = inst->OwnVarHitCell(id);
        if (cell->kind == VALUE_REAL) [[likely]] {
            result->val = cell->val;
            result->flags = cell->flags;
            result->kind = VALUE_REAL;
            return true;
        }
    }
    return false;
}
[[gnu::always_inline]] inline bool Variable_GetValue_InPlace(VXObjectBase* obj, int id, int index, RValue* result)
{
    if (obj && obj->m_objectKind == OBJKIND_INSTANCE) [[likely]]
        return Variable_GetInstanceValue_InPlace(static_cast<CInstance*>(obj), id, index, result);
    return false;
}

// The write of compiled code that needs no call: a real to a float row stored in place or to x or
// y (a move), or a number over a number in one of the instance's own variables that its cache
// holds. Answers false, having changed nothing, for everything else.
[[gnu::always_inline]] inline bool Variable_SetInstanceValue_InPlace(CInstance* inst, int id, int index,
                                                                     const RValue& value)
{
    const unsigned row = static_cast<unsigned>(id);
    if (row < VARIABLE_FIELD_ROWS) {
        const RVariableField field = g_builtinFields[row];
        // The whole kind word: a real with marks goes to the general form, which stores it alike.
        if (value.kind == VALUE_REAL) [[likely]] {
            const float f = static_cast<float>(value.val);
            float* at = Variable_FloatField(inst, field.offset);
            // The x and y rows name their own axis: one move serves both.
            if (field.setKind & VARFIELD_SET_MOVES) [[likely]] {
                Instance_MoveAxisTo(inst, at, f);
                return true;
            }
            if (field.setKind == VARFIELD_SET_PLAIN) {
                *at = f;
                return true;
            }
        }
    } else if (index == ARRAY_INDEX_NO_INDEX && Variable_HoldsPlainValue(&value) && inst->OwnVarHit(id)) [[likely]] {
        // A number written over a number needs no barrier and no release.
        RValue* own = inst->OwnVarHitCell(id);
        if (own->kind == VALUE_REAL || Variable_HoldsPlainValue(own) || KIND_RValue(own) == VALUE_UNSET) [[likely]] {
            // Word by word: a copy of the whole would keep the caller's value in memory.
            *own = RValue_Words(value);
            return true;
        }
    }
    return false;
}
[[gnu::always_inline]] inline bool Variable_SetValue_InPlace(VXObjectBase* obj, int id, int index, const RValue& value)
{
    if (obj && obj->m_objectKind == OBJKIND_INSTANCE) [[likely]]
        return Variable_SetInstanceValue_InPlace(static_cast<CInstance*>(obj), id, index, value);
    return false;
}

// The same two for a built-in float field that the code names where it is compiled (its position
// in kInstanceFieldNames, a constant there): no row is read, only whether the rows still hold
// their marks, and a write the field takes through its routine is left to the general form. The
// Instance forms are for an instance whose kind and marks the caller has tested already (see
// Variable_FieldsInPlace).
//
// Variable_FieldsInPlace for an object known to be a live instance, such as every entry of a held
// walk's row: only the marks are left to test.
[[gnu::always_inline]] inline bool Variable_InstanceFieldsInPlace() { return g_instanceFieldsMarked; }
[[gnu::always_inline]] inline bool Variable_FieldsInPlace(const VXObjectBase* obj)
{
    return obj && obj->m_objectKind == OBJKIND_INSTANCE && Variable_InstanceFieldsInPlace();
}
[[gnu::always_inline]] inline RValue Variable_GetInstanceField(CInstance* inst, int field)
{
    return MakeReal(*Variable_FloatField(inst, kInstanceFields[field].offset));
}
[[gnu::always_inline]] inline bool Variable_SetInstanceField_InPlace(CInstance* inst, int field, const RValue& value)
{
    const SInstanceField f = kInstanceFields[field];
    // The whole kind word: a real with marks goes to the general form, which stores it alike.
    if (f.setKind == VARFIELD_SET_ROUTINE || value.kind != VALUE_REAL) return false;
    const float to = static_cast<float>(value.val);
    float* at = Variable_FloatField(inst, f.offset);
    if (f.setKind & VARFIELD_SET_MOVES) Instance_MoveAxisTo(inst, at, to);
    else *at = to;
    return true;
}
[[gnu::always_inline]] inline bool Variable_GetField_InPlace(VXObjectBase* obj, int field, RValue* result)
{
    if (Variable_FieldsInPlace(obj)) [[likely]] {
        *result = Variable_GetInstanceField(static_cast<CInstance*>(obj), field);
        return true;
    }
    return false;
}
[[gnu::always_inline]] inline bool Variable_SetField_InPlace(VXObjectBase* obj, int field, const RValue& value)
{
    if (kInstanceFields[field].setKind == VARFIELD_SET_ROUTINE) return false;
    return Variable_FieldsInPlace(obj) && Variable_SetInstanceField_InPlace(static_cast<CInstance*>(obj), field, value);
}

[[gnu::always_inline]] inline bool Variable_GetValue_Direct(VXObjectBase* obj, int id, int index, RValue* result,
                                                            bool prepare, bool write)
{
    if (Variable_GetValue_InPlace(obj, id, index, result)) [[likely]]
        return true;
    const VariableAccessed read = Variable_GetValue_Direct_Cold(obj, id, index, prepare, write);
    *result = read.value;
    return read.ok;
}

[[gnu::always_inline]] inline bool Variable_SetValue_Direct(VXObjectBase* obj, int id, int index, RValue* value)
{
    if (Variable_SetValue_InPlace(obj, id, index, *value)) [[likely]]
        return true;
    if (Variable_HoldsPlainValue(value)) {
        // A number goes by value; what the general form leaves of it is handed back.
        const VariableAccessed written = Variable_SetValue_Direct_Cold(obj, id, index, *value);
        *value = written.value;
        return written.ok;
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
