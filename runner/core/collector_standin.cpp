// Stand-ins for the array and collector entry points the value core calls, until the array
// and collector modules define them. Delete this file when they land.
#include "runner/core/array.h"
#include "runner/core/gc.h"

int64_t g_CurrentArrayOwner = 0;
bool g_fGarbageCollection = true;

int Array_IncRef(RefDynamicArrayOfRValue*) { return 0; }
int Array_DecRef(RefDynamicArrayOfRValue*) { return 0; }
void Array_SetOwner(RefDynamicArrayOfRValue*) {}
int Array_GetLength(RefDynamicArrayOfRValue*) { return 0; }
RValue* Array_GetEntry(RefDynamicArrayOfRValue*, int) { return nullptr; }

void DeterminePotentialRoot(VXObjectBase*, VXObjectBase*) {}
VXObjectBase* GetContextStackTop() { return nullptr; }
void PushContextStack(VXObjectBase*) {}
int PopContextStack(int) { return 0; }

// Stand-ins for what the object base and object table need (remove with the rest of this file).
#include "runner/core/object_base.h"

int g_GCrangestart = 0;
int g_GCrangeend = 0;
int g_MaxGen = 5;
bool g_IgnoreGen = true;
int g_objectstouched = 0;
VXObjectBase* g_pObjectGCFreeList[23];
VXObjectBase* g_pObjectGCFreeListTail[23];

int GetNewObjGCGen() { return 0; }
void GC_UpdateRange(int, int) {}
void AddGCRefObj(VXObjectBase*, bool) {}
void AddGCRefRValue(RValue*) {}
void GC_MarkScriptRefChildren(VXObjectBase*) {}
void GCContext_AddRelease(GCContext*, RValue*, bool) {}
void WeakRef_ClearTarget(CWeakRef*) {}
bool GCDisposeBeforeFree(VXObjectBase*) { return true; }
VXObjectBase* CreateProperty(VXObjectBase*, VXPropertyFunc, VXPropertyFunc) { return nullptr; }
