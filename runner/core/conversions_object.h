#pragma once
// What value conversion needs of script objects (private to runner/core). The forms in
// conversions_object.cpp are the least ones; the object model's conversions replace them.
#include "runner/core/value.h"

// The number conversion of an object into out (a real, or an int64 when preserveInt64 keeps an
// integer).
void VXObjectToNumber(const RValue* obj, RValue* out, bool preserveInt64);
// Whether the object is a method (callable).
bool VXObjectIsCallable(VXObjectBase* obj);
// Appends the object's "toString" text (nothing when it has none).
void VXObjectAppendText(VXObjectBase* obj, char** cursor, char** buffer, int* capacity);
