#pragma once
// The data-structure built-ins and what they share: the common frame (handle first, validated,
// result left as the caller's default on failure) and the registration routine.
#include "runner/core/value.h"

class CInstance;
class CDS_Map;
class CDS_List;
class CDS_Priority;

#define DS_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The structure named by argument n, or null after reporting the invalid handle.
CDS_Map* DS_ArgMap(RValue* args, int n);
CDS_List* DS_ArgList(RValue* args, int n);
CDS_Priority* DS_ArgPriority(RValue* args, int n);

inline void DS_SetReal(RValue& result, double d) { result = MakeReal(d); }
// A copy of a stored value for the script, with the nested-structure flags cleared.
void DS_ReturnCopy(RValue& result, const RValue* stored);
// Makes the result a string holding the text (which the caller still owns).
void DS_ReturnText(RValue& result, const char* text);

// Registers every data-structure built-in, in the fixed order the compiled game's indices
// depend on.
void InitDataStructuresFunctions();
void DS_InitMapFunctions();
void DS_InitListFunctions();
void DS_InitPriorityFunctions();

// The list of a handle, or null after reporting the invalid handle (for other runner parts).
CDS_List* F_DsListGetCDS(int handle);

// Direct entry for compiled code: adds as ds_map_add; false for an invalid handle (reported).
bool VXKVL_ds_map_add(int handle, const RValue& key, const RValue& value);
