#pragma once
// The element store of Array objects: an object whose variable count is its element count.
#include "runner/core/value.h"

class VXObjectBase;

// Stores a copy of value at index (0 or more), growing the element count past it.
void SetArrayEntry(VXObjectBase* store, int index, RValue* value);
