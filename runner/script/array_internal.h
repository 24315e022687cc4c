#pragma once
// What the Array.prototype sources share: values they own for the length of a call, and element
// access by index through the property model for the generic functions. Not for use outside
// runner/script.
#include <cstdint>

#include "runner/core/value.h"

class VXObjectBase;
class CInstance;

namespace jsarray {

// A value released when the scope ends.
struct Owned {
    RValue v = MakeUndefined();
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { FREE_RValue(&v); }
    // Takes over a value (no count is added).
    void Take(RValue& from)
    {
        FREE_RValue(&v);
        v = from;
        from = MakeUndefined();
    }
    // Hands the value to out (a built-in's result), which it replaces.
    void GiveTo(RValue& out)
    {
        FREE_RValue(&out);
        out = v;
        v = MakeUndefined();
    }
};

// The this value as an object; a TypeError when there is none.
VXObjectBase* ThisObject(CInstance* self);
// The element store of an Array this value; a TypeError for anything else.
VXObjectBase* ThisStore(CInstance* self);

// "length" as an unsigned 32-bit count (0 when absent or undefined).
uint32_t Length(VXObjectBase* obj);
void PutLength(VXObjectBase* obj, uint32_t n);
// Element i through [[Get]] into out (which holds nothing on entry): unset when absent.
void Get(VXObjectBase* obj, uint32_t i, RValue* out);
bool Has(VXObjectBase* obj, uint32_t i);
void Put(VXObjectBase* obj, uint32_t i, RValue* value);
void Delete(VXObjectBase* obj, uint32_t i);
// Defines element i of a new Array through its define hook.
void Define(VXObjectBase* array, uint32_t i, RValue* value);
// A new empty Array object in result; answers it.
VXObjectBase* NewArray(RValue& result, uint32_t capacity);

}  // namespace jsarray
