#pragma once
// The data-structure built-ins and what they share: the common frame (handle first, validated,
// result left as the caller's default on failure) and the registration routine.
#include "runner/core/value.h"

class CInstance;
class CDS_Map;
class CDS_List;
class CDS_Priority;
class CDS_Stack;
class CDS_Queue;
class CDS_Grid;

#define DS_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The structure named by argument n, or null after reporting the invalid handle.
CDS_Map* DS_ArgMap(RValue* args, int n);
CDS_List* DS_ArgList(RValue* args, int n);
CDS_Priority* DS_ArgPriority(RValue* args, int n);
CDS_Stack* DS_ArgStack(RValue* args, int n);
CDS_Queue* DS_ArgQueue(RValue* args, int n);
CDS_Grid* DS_ArgGrid(RValue* args, int n);

inline void DS_SetReal(RValue& result, double d) { result = MakeReal(d); }
// A copy of a stored value for the script, with the nested-structure flags cleared.
void DS_ReturnCopy(RValue& result, const RValue* stored);
// Makes the result a string holding the text (which the caller still owns).
void DS_ReturnText(RValue& result, const char* text);

// Registers every data-structure built-in, in the fixed order the compiled game's indices
// depend on.
void InitDataStructuresFunctions();
void DS_InitStackFunctions();
void DS_InitQueueFunctions();
void DS_InitListFunctions();
void DS_InitMapFunctions();
void DS_InitSecureMapFunctions();
void DS_InitPriorityFunctions();
void DS_InitGridFunctions();
void DS_InitGridQueryFunctions();

// Checked (debug true) or fast grid cell access under the names ds_grid_set and ds_grid_get,
// and for the compiled-code grid entries; registration starts checked.
void Setup_SetupDataStructureFunctions(bool debug);
extern bool g_DsDebugMode;
DS_BUILTIN(F_DsGridSet_debug);
DS_BUILTIN(F_DsGridGet_debug);
DS_BUILTIN(F_DsGridSet_release);
DS_BUILTIN(F_DsGridGet_release);

// The list of a handle, or null after reporting the invalid handle (for other runner parts).
CDS_List* F_DsListGetCDS(int handle);

// Direct entries for compiled code.
// Adds as ds_map_add; false for an invalid handle (reported).
bool VXKVL_ds_map_add(int handle, const RValue& key, const RValue& value);
int VXKVL_ds_stack_create();
// values[0] is the handle; values[1] to values[count - 1] are pushed in order.
void VXKVL_ds_stack_push(int count, const RValue* values);
// The popped entry, valid until the next push; a shared undefined value when the stack is
// empty; null after reporting an invalid handle.
const RValue* VXKVL_ds_stack_pop(int handle);
int VXKVL_ds_grid_create(int width, int height);
// In debug mode the handle and the cell are checked and reported; otherwise a failed check
// stores nothing (and reads undefined) without a word.
void VXKVL_ds_grid_set(int handle, int x, int y, const RValue& value);
void VXKVL_ds_grid_get(RValue& result, int handle, int x, int y);
