/*
 * Builds script arrays from native numbers and strings, and grows an array by one value. The three
 * creation functions share NewResult, which releases what the result held and makes it hold the
 * new array before they write any element.
 */
#include "runner/builtins/graphics_arrays.h"

#include <cstdarg>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/gc.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

namespace {

RefDynamicArrayOfRValue* NewResult(RValue* result, int count)
{
    FREE_RValue(result);
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    if (count > 0) a->Resize(count);
    *result = MakeUndefined();
    result->pRefArray = a;
    result->kind = VALUE_ARRAY;
    return a;
}

}  // namespace

void CreateArray(RValue* result, int count, ...)
{
    RefDynamicArrayOfRValue* a = NewResult(result, count);
    va_list ap;
    va_start(ap, count);
    // Variadic arguments are not converted to the type read here, so callers must pass 1.0 and not
    // 1.
    for (int i = 0; i < count; ++i) a->m_pArray[i] = MakeReal(va_arg(ap, double));
    va_end(ap);
}

void CreateArrayValOrString(RValue* result, int count, ...)
{
    RefDynamicArrayOfRValue* a = NewResult(result, count);
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        double d = va_arg(ap, double);
        // Both halves of a pair are read even when the string is null, so the next pair starts in
        // the right place.
        const char* text = va_arg(ap, const char*);
        if (text) VXCreateString(&a->m_pArray[i], text);
        else a->m_pArray[i] = MakeReal(d);
    }
    va_end(ap);
}

void CreateArrayFrom(RValue* result, int count, const double* values)
{
    RefDynamicArrayOfRValue* a = NewResult(result, count);
    for (int i = 0; i < count; ++i) a->m_pArray[i] = MakeReal(values[i]);
}

void AddRValueToArray(RefDynamicArrayOfRValue* array, const RValue* value)
{
    if (!array) return;
    // The old length is the new slot's index: an array of 3 grows to 4 and slot 3 takes the value.
    int n = array->m_length;
    array->Resize(n + 1);
    FREE_RValue(&array->m_pArray[n]);
    // The copy may allocate (a struct or a string): the array must stay reachable meanwhile.
    GCContextGuard guard(array);
    COPY_RValue(&array->m_pArray[n], value);
}

void AddRValueToArray(RValue* target, const RValue* value)
{
    if (!target || KIND_RValue(target) != VALUE_ARRAY || !target->pRefArray) return;
    AddRValueToArray(target->pRefArray, value);
}
