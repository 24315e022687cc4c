/*
 * Builds string and array values for the data structures, gives access to array entries, and
 * passes held references to the garbage collector.
 */
#include "runner/data/ds_values.h"

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/gc.h"
#include "runner/core/strings.h"

RValue DS_MakeString(const char* text)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, text ? text : "");
    return v;
}

RValue DS_MakeArray(int n)
{
    RValue v = MakeUndefined();
    v.kind = VALUE_ARRAY;
    v.pRefArray = ARRAY_RefAlloc();
    if (n > 0) v.pRefArray->Resize(n);
    return v;
}

// An array value without storage counts as empty. DS_ArrayEntry makes no such check, so it needs
// an array that has storage.
int DS_ArrayLength(const RValue* array) { return array->pRefArray ? Array_GetLength(array->pRefArray) : 0; }

RValue* DS_ArrayEntry(const RValue* array, int i) { return Array_GetEntry(array->pRefArray, i); }

void DS_ArrayTake(RValue* array, int i, RValue* value)
{
    RValue* slot = Array_GetEntry(array->pRefArray, i);
    *slot = *value;
    // The kind is read while value still holds its contents, before the reset below.
    uint32_t k = KIND_RValue(value);
    if (k == VALUE_ARRAY && value->pRefArray) DeterminePotentialRoot(array->pRefArray, value->pRefArray);
    *value = MakeUndefined();
}

void DS_MarkValue(const RValue* v, uint32_t* bitmap, int bitCount)
{
    uint32_t k = KIND_RValue(v);
    if (k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_ACCESSOR) AddGCRefRValue(const_cast<RValue*>(v));
}
