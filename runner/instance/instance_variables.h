// The built-in variables every instance has, as getter and setter rows for the built-in
// variable table, in their registration order (rows 0 to 88). A getter writes the value into
// the RValue; a setter reads the new value from it; both answer true on success. Both refuse an
// object that is not an instance rather than read or write fields it does not have.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;

using PFN_VariableAccess = bool (*)(CInstance* inst, int arrayIndex, RValue* value);

struct SBuiltinVariableRow {
    const char* name;
    PFN_VariableAccess getter;
    PFN_VariableAccess setter;  // null for a read-only row
};

constexpr int INSTANCE_VARIABLE_ROWS = 89;
extern const SBuiltinVariableRow g_InstanceVariableRows[INSTANCE_VARIABLE_ROWS];

// Calls add(name, getter, setter, false) for every row in order (Variable_BuiltIn_Add's form).
void InitLocalVariables(void (*add)(const char* name, PFN_VariableAccess getter, PFN_VariableAccess setter, bool flag));

// Calls mark(name, byte offset, how a number is written) for each row whose getter reads one
// float field of the instance as it stands (Variable_BuiltIn_MarkFloatField's form), so that
// compiled code's reads and writes of those rows are made in place.
void InitLocalVariableFields(void (*mark)(const char* name, int offset, uint8_t setKind));
