#pragma once
// What the value core needs of script arrays. The array module defines the array itself.
#include <cstdint>

struct RefDynamicArrayOfRValue;
struct RValue;

// The owner that decides copy-on-write; every compiled function sets it on entry.
extern int64_t g_CurrentArrayOwner;

int Array_IncRef(RefDynamicArrayOfRValue* array);
int Array_DecRef(RefDynamicArrayOfRValue* array);
// Gives the array the current owner when it has none.
void Array_SetOwner(RefDynamicArrayOfRValue* array);
int Array_GetLength(RefDynamicArrayOfRValue* array);
// Address of element i, unchecked.
RValue* Array_GetEntry(RefDynamicArrayOfRValue* array, int i);
