#pragma once
// The name lookups the loader needs of the variable and built-in tables, behind one seam: the
// least form here keeps its own tables until the runtime core's variable-name and built-in
// function modules take them over.
#include <cstdint>
#include <string>
#include <vector>

// Scripts first (100000 + index), then built-ins (table index); false and -1 when nothing has
// the name or the name is empty.
bool Load_FunctionFind(const char* name, int* index);
// Names a built-in function for the lookup above (registration order gives its index).
int Load_AddBuiltin(const char* name);
void Load_ClearBuiltins();

// Creates the variable tables for these counts.
void Load_VariableInit(int globals, int instances, int locals);
// Defines or finds a variable; its slot, negative on failure.
int Load_VariableFindSet(const char* name, int kind, int id);
// The id of a name, or -1.
int Load_VariableFind(const char* name);
// Enters name -> id among the instance variables.
void Load_InsertInstanceVar(const char* name, int id);
void Load_SetGlobalNames(const std::vector<std::string>& names);
const std::vector<std::string>& Load_GlobalNames();
const std::vector<std::string>& Load_InstanceNames();
// The local-variable names of each function: (function name, its locals).
void Load_SetLocalNames(std::vector<std::pair<std::string, std::vector<std::string>>> names);
const std::vector<std::pair<std::string, std::vector<std::string>>>& Load_LocalNames();
