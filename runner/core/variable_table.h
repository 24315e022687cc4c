// The built-in variable table: rows pairing a name with a getter and an optional setter. A row's
// number is the variable's id; rows below g_nStartGlobalVariables are instance variables, the
// rest global ones. Filled once at start-up in a fixed order, read-only afterwards. Lower modules
// look names up here; the built-ins module adds the rows.
#pragma once

#include <cstdint>

#include "runner/core/hash_map.h"

struct RValue;
class CInstance;

// Getter and setter: (instance, array index, value) -> success. Global rows ignore the instance.
using PFN_VariableAccess = bool (*)(CInstance* inst, int arrayIndex, RValue* value);

struct RVariableRoutine {
    char* name;  // own copy
    PFN_VariableAccess f_get_routine;
    PFN_VariableAccess f_set_routine;  // null for a read-only row
    bool f_canset;
};

constexpr int BUILTIN_VARIABLE_MAX = 500;
constexpr int BUILTIN_VARIABLE_RANGE = 10000;  // ids below this name rows

extern RVariableRoutine builtin_variables[BUILTIN_VARIABLE_MAX];
extern int builtin_numb;
extern int g_nStartGlobalVariables;
extern CHashMap<const char*, int, 7>* g_builtinVarLookup;

// Shown when the table is full; the default writes it to the debug console.
extern void (*g_pfnBuiltInShowMessage)(const char* text);

void Variable_BuiltIn_Add(const char* name, PFN_VariableAccess getter, PFN_VariableAccess setter, bool flag);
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
