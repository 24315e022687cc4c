#pragma once
// What value conversion needs of script objects. The object model sits above core, so it
// installs these at its set-up; until then an object converts to NaN, is never callable and
// prints nothing.
#include "runner/core/value.h"

struct SObjectConversionHooks {
    // The number conversion of the object held by obj into out (a real, or an int64 when
    // preserveInt64 keeps an integer).
    void (*toNumber)(const RValue* obj, RValue* out, bool preserveInt64) = nullptr;
    // Whether the object is a method (callable).
    bool (*isCallable)(VXObjectBase* obj) = nullptr;
    // What calling its "toString" with the object as self gives, into out (owned by the
    // caller); out stays unset when it has no callable "toString".
    void (*toStringResult)(VXObjectBase* obj, RValue* out) = nullptr;
};
extern SObjectConversionHooks g_ObjectConversionHooks;

void VXObjectToNumber(const RValue* obj, RValue* out, bool preserveInt64);
bool VXObjectIsCallable(VXObjectBase* obj);
void VXObjectToStringResult(VXObjectBase* obj, RValue* out);
