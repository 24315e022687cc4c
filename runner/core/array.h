// Script arrays as the rest of the runtime sees them: counts, owner, element
// access and the access paths of compiled code, the interpreter and built-ins.
// The array object itself is in array_object.h.
#pragma once

#include <cstdint>

#include "runner/core/object_base.h"

struct RefDynamicArrayOfRValue;
struct RValue;
class VXObjectBase;
class CInstance;

// The owner that decides copy-on-write; every compiled function sets it on entry.
extern int64_t g_CurrentArrayOwner;

// The "no index" marker of GET_RValue / SET_RValue and of property reads.
constexpr int ARRAY_INDEX_NO_INDEX = static_cast<int>(0x80000000u);

int Array_GetRef(RefDynamicArrayOfRValue* array);
int Array_IncRef(RefDynamicArrayOfRValue* array);
int Array_DecRef(RefDynamicArrayOfRValue* array);
// Gives the array the current owner when it has none.
void Array_SetOwner(RefDynamicArrayOfRValue* array);
int64_t Array_GetOwner(RefDynamicArrayOfRValue* array);
int Array_GetLength(RefDynamicArrayOfRValue* array);
// Address of element i, unchecked.
RValue* Array_GetEntry(RefDynamicArrayOfRValue* array, int i);

// A new empty array with count 1 and no owner.
RefDynamicArrayOfRValue* ARRAY_RefAlloc();
// A copy with count 1 and the given owner; the source loses one count.
RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* array, int64_t owner);
void DEEP_COPY_RValue(RValue* dst, const RValue* src);

// Element access from compiled code: reading answers null when out of range;
// writing copies a shared array first and grows it, answering null for i < 0.
RValue* ARRAY_RVAL_RValue(RValue* v, int i);
RValue* ARRAY_LVAL_RValue(RValue* v, int i);

// General access; i = ARRAY_INDEX_NO_INDEX means the value itself.
bool GET_RValue(RValue* out, RValue* v, VXObjectBase* self, int i, bool prepare, bool write);
void SET_RValue(RValue* target, RValue* v, VXObjectBase* self, int i);
void SET_RValue_Array(RValue* target, RValue* v, VXObjectBase* self, int i);

// Native properties: an object whose getter and setter stand in for a value.
VXObjectBase* CreateProperty(VXObjectBase* self, VXPropertyFunc getter, VXPropertyFunc setter);
void RValue_AssignProperty(RValue* v, VXObjectBase* self, VXPropertyFunc getter, VXPropertyFunc setter);
void GET_RValue_Property(RValue* out, RValue* v, VXObjectBase* self, int i);
void SET_RValue_Property(RValue* target, RValue* v, VXObjectBase* self, int i);

// Out-of-range report, read by callers that report the error.
extern bool g_fIndexOutOfRange;
extern int g_nIndexOutOfRange1;
extern int g_nIndexOutOfRange2;
extern int g_nMaxIndexRange1;
extern int g_nMaxIndexRange2;

// Container for the barrier when GET_RValue creates arrays (the global object when null),
// and the array whose element address GET_RValue answered last.
extern VXObjectBase* g_pGetRValueContainer;
extern RefDynamicArrayOfRValue* g_pArraySetContainer;
// The object that counts as container when nothing else does (the global object); set by the
// loader.
extern VXObjectBase* g_pGlobal;
