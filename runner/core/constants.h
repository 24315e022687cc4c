// The named constants of the script language, in one list kept in registration order. There is
// no duplicate check: every lookup scans from the newest entry back, so the latest registration
// of a name wins. Compiled code carries constants as literals; the list serves name lookups at
// run time.
#pragma once

struct RValue;

extern char** const_names;
extern RValue* const_values;
extern int const_numb;

// Looks a name up among the game's assets: the asset index (its type in *type), or -1. Set by the
// game-data loader; null while no assets are loaded.
extern int (*g_pfnResourceGetTypeIndex)(const char* name, int* type);
// Shows a message to the player (invalid constant names); the default writes the debug console.
extern void (*g_pfnConstantShowMessage)(const char* text);

void AddConstant(const char* name, const RValue* value);
void AddRealConstant(const char* name, double value);
void AddStringConstant(const char* name, const char* text);
bool CheckConstName(const char* name);
// A constant declared by the game or an extension: registered with the real 0 when its trimmed
// name is a valid identifier.
bool Code_Constant_Add(const char* name, const char* valueText);
bool Code_Constant_Prepare();
// Asset index, else the constant's value; false and real -1 when neither.
bool Code_Constant_Find(const char* name, RValue* result);
RValue* Code_Constant_Find_IgnoreCase(const char* name);

void INITIALIZE_Code_Constant();
void FINALIZE_Code_Constant();
// The platform-service constants, appended after the fixed ones. Some groups depend on whether
// the game is of the new generation, which the game header knows: the loader installs the
// question; unset, the game counts as of the older generation.
void InitVexoFunctionConstants();
extern bool (*g_pfnConstantsNewGeneration)();

// The options chunk's constant list.
extern char** option_const_name;
extern int option_const_numb;
