#pragma once
// The element store of Array objects: a collected object whose inline slots are the elements.
// Its variable count is the length (elements in use) and its slot capacity the slots allocated;
// slots at or past the length are unset, and an unset slot below it is a hole.
#include <cstdint>

#include "runner/core/value.h"

class VXObjectBase;

// A new empty store with room for capacity elements.
VXObjectBase* ArrayStore_New(uint32_t capacity);
// Element i of a store as a cell the caller may read or write in place, or null when i is not
// below the length. Stores made by calls (Arguments objects) keep their elements in the
// variable map; both forms are answered.
RValue* ArrayStore_Element(VXObjectBase* store, uint32_t i);
// Makes the store exactly n slots long: elements from n on are released, new elements from
// the old length are undefined.
void ArrayStore_Resize(VXObjectBase* store, uint32_t n);
// The store of an Array object, or null for any other object.
VXObjectBase* ArrayStore_Of(VXObjectBase* array);

// Stores a copy of value at index (0 or more) with the attributes writable and configurable,
// growing the store by half its capacity (at least to index) and filling the gap with undefined.
void SetArrayEntry(VXObjectBase* store, int index, RValue* value);
