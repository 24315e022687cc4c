// The built-in variable table: rows pairing a name with a getter and an optional setter. A row's
// number is the variable's id; rows below g_nStartGlobalVariables are instance variables, the
// rest global ones. Filled once at start-up in a fixed order, read-only afterwards. Lower modules
// look names up here; the built-ins module adds the rows.
#pragma once

#include <cstdint>

#include "runner/core/hash_map.h"
#include "runner/core/instance_field_names.h"

struct RValue;
class CInstance;

// Getter and setter: (instance, array index, value) -> success. Global rows ignore the instance.
using PFN_VariableAccess = bool (*)(CInstance* inst, int arrayIndex, RValue* value);

// How a row marked as a float field (Variable_BuiltIn_MarkFloatField) takes a number written to it.
enum : uint8_t {
    VARFIELD_SET_ROUTINE = 0,  // through the setter
    VARFIELD_SET_PLAIN = 1,  // stored as it comes
    VARFIELD_SET_X = 2,  // the instance moves to it on x
    VARFIELD_SET_Y = 3,  // the instance moves to it on y
};

struct RVariableRoutine {
    char* name;  // own copy
    PFN_VariableAccess f_get_routine;
    PFN_VariableAccess f_set_routine;  // null for a read-only row
    bool f_canset;
};

// What compiled code's calls read of a row marked as a float field of the instance, one word a
// row so that their test is one load: the field's byte offset (0: the row is not read in place)
// and how a number written to it goes in. A zeroed word is unmarked. The marks hold while the row
// keeps the routines it had when marked: Variable_BuiltIn_Add and Variable_BuiltIn_SetRoutines
// clear them, so routines are replaced through the latter, never by writing the row.
struct RVariableField {
    uint16_t offset;
    uint8_t setKind;
    uint8_t unused;
};

constexpr int BUILTIN_VARIABLE_MAX = 500;
constexpr int BUILTIN_VARIABLE_RANGE = 10000;  // ids below this name rows

extern RVariableRoutine builtin_variables[BUILTIN_VARIABLE_MAX];
extern RVariableField g_builtinFields[BUILTIN_VARIABLE_MAX];
// Whether every row named in kInstanceFieldNames holds the marks the instance module gave it,
// which compiled code that names one of those variables takes as known where it is compiled (the
// marks, and what clears them, as for g_builtinFields). One word for all, so that a function's
// accesses read it once; a bool, so that no store of a field or of a variable's words can be one
// to it.
extern bool g_instanceFieldsMarked;
extern int builtin_numb;
extern int g_nStartGlobalVariables;
extern CHashMap<const char*, int, 7>* g_builtinVarLookup;

// Shown when the table is full; the default writes it to the debug console.
extern void (*g_pfnBuiltInShowMessage)(const char* text);

void Variable_BuiltIn_Add(const char* name, PFN_VariableAccess getter, PFN_VariableAccess setter, bool flag);
// Marks the row of that name as the float at offset of the instance, written as setKind says.
void Variable_BuiltIn_MarkFloatField(const char* name, int offset, uint8_t setKind);
// Gives the row other routines; its float-field marks are dropped, as they were the old ones'.
void Variable_BuiltIn_SetRoutines(int row, PFN_VariableAccess getter, PFN_VariableAccess setter);
// Row number of a built-in variable, or -1 (the name's text is compared, not only its hash).
int Variable_BuiltIn_Find(const char* name);
// The row's name, or "<unknown built-in variable>" for a row outside the table.
const char* Variable_BuiltIn_Find_Name(int row);
// The row for an id in the built-in range that the table holds, or null.
RVariableRoutine* Variable_BuiltIn_Row(int row);

// Empties the table; the rows that fill it again belong to the built-ins module.
void Variable_BuiltIn_Clear();
void FINALIZE_Variable_Main();
// Writes "vnames.txt": one row name a line, "*" after read-only ones. False when it cannot open.
bool CreateNameFile();
