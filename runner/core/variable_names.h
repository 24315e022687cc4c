// Variable names and variable ids. Scripts reach variables by id; this module gives every
// variable name one id for the life of the process, adds names met at run time, and answers
// the name of an id for error texts and debugging.
//
// Ids 0..99999 are built-in variable rows; ids from 100000 are script variables, id - 100000
// indexing the instance-name table. Names are matched by their text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/core/hash_map.h"

class VXObjectBase;

constexpr int VARIABLE_ID_BASE = 100000;

// A growable table of owned names that reuses an empty slot before it grows (geometrically, from
// its step).
struct cARRAY_OF_POINTERS {
    int m_capacity = 0;
    int m_count = 0;
    int m_step = 8;
    char** m_items = nullptr;
    // Every slot below this one holds a name (slots are emptied only by Reset and ClearSlot, which
    // lower it), so the search for
    // an empty slot starts here and a million new names cost a million steps, not a million each.
    int m_filledBelow = 0;

    ~cARRAY_OF_POINTERS();
    void Reset(int capacity);  // frees every name; count 0
    void ClearSlot(int index);  // frees one name; its slot is the next one reused
    void EnsureCapacity(int capacity);
    int FindText(const char* name) const;  // index or -1
};

extern char** VarNames;
extern int VarNumb;
extern cARRAY_OF_POINTERS g_VarNamesInstance;
extern cARRAY_OF_POINTERS g_VarNamesGlobal;
extern cARRAY_OF_POINTERS g_VarNamesLocal;
extern CHashMap<const char*, int, 7>* g_instanceVarLookup;  // owned name copies -> id
extern bool g_subFunctionsOption;
// The game's global variables: ids VARIABLE_ID_BASE to VARIABLE_ID_BASE + count - 1.
extern int g_nGlobalVariables;  // newer code format: reverse lookups use the instance table

// Lookups that add names.
int Code_Variable_Find(const char* name);
int Variable_FindName(const char* name);
int Code_Variable_Find_Set(const char* name);
int Code_Variable_FindAlloc_Slot_From_Name(VXObjectBase* object, const char* name);
void InsertToInstanceVarLookup(const char* name, int id);
// One entry of the compiled game's variable list: a negative id is looked up (and added) by
// name, any other id is given to the name. Answers the id the name ends with.
int Code_Variable_Load_Entry(const char* name, int id);

// Lookups that do not add.
int Code_Variable_Find_Slot_From_Name(VXObjectBase* object, const char* name);
int Code_Variable_Find_Slot_From_Local_Name(const char* name);
int Code_Variable_Find_Slot_From_Global_Name(const char* name);
int Variable_FindNameNoAlloc(const char* name);
int New_Code_Variable_Find(const char* name, int variableType);

// Reverse lookups.
const char* Variable_GetName(int id);
const char* Code_Variable_Find_Name(const char* codeName, int target, int id);
const char* Variable_GetName_Scope(const char* codeName, int target, int id);

// Local-variable names of the game data's functions.
struct SLocalVariableNames {
    char* m_functionName;  // owned copy, or null
    int m_count;
    char** m_names;  // m_count owned copies, each may be null
};
extern SLocalVariableNames* g_localVariableNamesForFunctions;
extern int g_numFunctionsForLocalVars;

// Reads the local-variable chunk at data: a function count, then per function its local count
// and name offset followed by one (unused, name offset) pair per local. Offsets are relative to
// base, the loaded game data of size bytes; 0 means no name. Answers false, keeping nothing, when
// the chunk or a name lies outside the game data.
bool Code_Variable_Read_Local_Names(const unsigned char* data, const unsigned char* base, size_t size);

void Code_Variable_Init(int globalCount, int instanceCount);
void FINALIZE_Code_Variable();
