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
