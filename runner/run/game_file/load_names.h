#pragma once
// The name lookups the loader needs of the runtime core's variable-name and built-in function
// tables, in one place.
#include <cstdint>
#include <string>
#include <vector>

// Scripts first (100000 + index), then extension functions (500000 + id), then built-ins
// (table index); false and -1 when nothing has the name or the name is empty.
bool Load_FunctionFind(const char* name, int* index);

// Creates the variable tables for these counts.
void Load_VariableInit(int globals, int instances, int locals);
// Defines or finds a variable of the bytecode's variable chunk; its slot, negative on failure.
int Load_VariableFindSet(const char* name, int kind, int id);
// The id of a name, added when new.
int Load_VariableFind(const char* name);
// One entry of the compiled game's variable list; the id the name ends with.
int Load_VariableEntry(const char* name, int id);
// The global-variable names, in order.
void Load_SetGlobalNames(const std::vector<std::string>& names);
// Takes the local-variable name table at `data`; false when it is not whole.
bool Load_ReadLocalNames(const uint8_t* data);
