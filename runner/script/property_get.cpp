// Reading properties: own cells, the prototype walk and [[Get]].
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"

namespace js {

// Accepts names made of digits only; on false, index is left unwritten. A number above 0x7fffffff
// still returns true but sets index to -1, so callers must also test for index >= 0.
bool ParseIndexName(const char* name, long long* index)
{
    long long v = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        // Growth stops past the limit, so long names cannot overflow: "99999999999" stays at
        // 9999999999 after ten digits and ends as -1. The scan goes on, because a later non-digit
        // must still give false.
        if (v <= 0x7fffffffLL) v = v * 10 + (*p - '0');
    }
    *index = v > 0x7fffffffLL ? -1 : v;
    return true;
}

}  // namespace js

// The nearest hook on the prototype chain wins, so an object without one uses its prototype's
// hook, called with the object itself.
VXGetOwnPropertyHook JS_EffectiveGetOwnHook(VXObjectBase* obj)
{
    for (VXObjectBase* o = obj; o != nullptr; o = o->m_protoObject)
        if (o->m_getOwnHook != nullptr) return o->m_getOwnHook;
    return nullptr;
}

VXDefineOwnPropertyHook JS_EffectiveDefineHook(VXObjectBase* obj)
{
    for (VXObjectBase* o = obj; o != nullptr; o = o->m_protoObject)
        if (o->m_defineOwnHook != nullptr) return o->m_defineOwnHook;
    return nullptr;
}

void JS_DefaultGetOwnProperty(VXObjectBase* obj, RValue* result, const char* name)
{
    result->kind = VALUE_UNSET;
    if (obj->m_valueMap == nullptr) return;
    int slot = Code_Variable_FindAlloc_Slot_From_Name(obj, name);
    if (slot < 0) return;
    RValue* cell = obj->InternalReadVXVar(slot);
    if (cell != nullptr) *result = *cell;
}

void JS_GetOwnProperty(VXObjectBase* obj, RValue* result, const char* name)
{
    VXGetOwnPropertyHook hook = JS_EffectiveGetOwnHook(obj);
    if (hook == nullptr) {
        result->v64 = 0;
        result->flags = 0;
        result->kind = VALUE_UNSET;
        return;
    }
    hook(obj, result, name);
}

void JS_GetProperty(VXObjectBase* obj, RValue* result, const char* name)
{
    for (VXObjectBase* o = obj; o != nullptr; o = o->m_protoObject) {
        JS_GetOwnProperty(o, result, name);
        // A property that holds undefined is not unset, so it ends the walk and hides the same
        // name further up.
        if (!js::IsUnset(*result)) return;
    }
    result->v64 = 0;
    result->flags = 0;
    result->kind = VALUE_UNSET;
}

bool JS_HasProperty(VXObjectBase* obj, const char* name)
{
    RValue found;
    JS_GetProperty(obj, &found, name);
    return !js::IsUnset(found);
}

void F_JS_Object_Get(VXObjectBase* obj, RValue* result, const char* name)
{
    RValue found;
    JS_GetProperty(obj, &found, name);
    // Unset, not undefined, lets the caller tell a missing property from one whose value is
    // undefined.
    if (js::IsUnset(found)) {
        *result = MakeUnset();
        return;
    }
    if (js::IsAccessor(found)) {
        *result = MakeUndefined();
        RValue* getter = found.pObj->InternalReadVXVar(0);
        if (getter == nullptr || js::IsAbsentOrUndefined(*getter)) return;
        // The getter runs for obj, even when the accessor was found on a prototype.
        Call_Accessor_Get(obj, result, &found);
        return;
    }
    // The found cell is a view; the caller gets a value of its own.
    COPY_RValue(result, &found);
}
