// Define-own-property: the attribute rules that decide whether a property may change.
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"

namespace {

double NumericPayload(const RValue& v)
{
    // SameDefinedValue calls this for the three numeric kinds only, so the default branch is the
    // real one.
    switch (KIND_RValue(&v)) {
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        return double(v.v64);
    default:
        return v.val;
    }
}

// Equality of two values of the same kind as the define rules see it: numbers as doubles (NaN
// never equal), texts by bytes, objects by identity, undefined and null always; others never.
bool SameDefinedValue(const RValue& a, const RValue& b)
{
    switch (KIND_RValue(&a)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
        return NumericPayload(a) == NumericPayload(b);
    case VALUE_STRING:
        return std::strcmp(js::TextOf(a), js::TextOf(b)) == 0;
    case VALUE_OBJECT:
        return a.pObj == b.pObj;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    default:
        return false;
    }
}

// Only reports the refusal. Raising the TypeError is left to the caller, which tests for the
// throwing code.
int Reject(bool throwFlag) { return throwFlag ? JS_DEFINE_REJECTED_THROW : JS_DEFINE_REJECTED; }

}  // namespace

int JS_DefineOwnProperty_Internal(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag)
{
    // Held until the function returns, so it covers every store into the object below.
    GCContextGuard ctx(obj);
    RValue current;
    JS_GetOwnProperty(obj, &current, name);

    // A property holding undefined takes this path too, so it is judged by the extensible bit and
    // not by its old attributes.
    if (js::IsAbsentOrUndefined(current)) {
        if (!obj->IsExtensible()) return Reject(throwFlag);
        int slot = Code_Variable_FindAlloc_Slot_From_Name(obj, name);
        if (slot < 0) return JS_DEFINE_DONE;
        js::StoreCell(obj->InternalGetVXVar(slot), *desc);
        return JS_DEFINE_DONE;
    }
    if (JS_IsGenericDescriptor(desc)) return JS_DEFINE_DONE;
    // Tested before the rules below, so repeating a definition is accepted even on a frozen
    // property: 5 over a read-only 5 with equal flags changes nothing.
    if (KIND_RValue(desc) == KIND_RValue(&current) && desc->flags == current.flags && SameDefinedValue(*desc, current))
        return JS_DEFINE_DONE;

    const bool curConfigurable = (current.flags & ERV_Configurable) != 0;
    // A property that is not configurable can never regain that bit, nor become enumerable if it
    // was not.
    if (!curConfigurable) {
        if (desc->flags & ERV_Configurable) return Reject(throwFlag);
        if ((desc->flags & ERV_Enumerable) && !(current.flags & ERV_Enumerable)) return Reject(throwFlag);
    }

    uint32_t newFlags = desc->flags;
    const bool curAccessor = js::IsAccessor(current);
    const bool descAccessor = JS_IsAccessorDescriptor(desc);
    if (curAccessor != descAccessor) {
        if (!curConfigurable) return Reject(throwFlag);
        const uint32_t keep = ERV_Enumerable | ERV_Configurable;
        // On a switch between data and accessor these two bits survive only if both sides have
        // them. A descriptor with both, over a property that is only configurable, leaves just
        // configurable.
        newFlags = (desc->flags & ~keep) | (desc->flags & current.flags & keep);
    } else if (curAccessor && descAccessor) {
        VXError("these are both accessors i guess??");
        return Reject(throwFlag);
    } else if (!curConfigurable && !(current.flags & ERV_Writable)) {
        // A read-only property that is not configurable cannot become writable again, and its
        // value must stay the same in kind and content.
        if (desc->flags & ERV_Writable) return Reject(throwFlag);
        if (KIND_RValue(desc) != KIND_RValue(&current) || !SameDefinedValue(*desc, current)) return Reject(throwFlag);
    }

    int slot = Code_Variable_Find_Slot_From_Name(obj, name);
    // The lookup above can answer a property that has no slot under this name; it is then added as
    // a new variable with the flags worked out here.
    if (slot < 0) {
        obj->Add(name, *desc, int(newFlags));
        return JS_DEFINE_DONE;
    }
    RValue* cell = obj->InternalGetVXVar(slot);
    js::StoreCell(cell, *desc);
    // Written after the store so that the computed flags stand; after a switch of kind they can
    // differ from the descriptor's.
    cell->flags = newFlags;
    return JS_DEFINE_DONE;
}

// The entry point that respects an object's own hook. A hook wanting the ordinary rules should
// call JS_DefineOwnProperty_Internal, since coming back here for the same object would find the
// hook again.
int JS_DefineOwnProperty(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag)
{
    VXDefineOwnPropertyHook hook = JS_EffectiveDefineHook(obj);
    if (hook == nullptr) return JS_DefineOwnProperty_Internal(obj, name, desc, throwFlag);
    return hook(obj, name, desc, throwFlag);
}

// The name must already be a string value, because nothing is converted here.
int JS_DefineOwnPropertyRV(VXObjectBase* obj, const RValue* name, RValue* desc, bool throwFlag)
{
    const char* text = KIND_RValue(name) == VALUE_STRING ? js::TextOf(*name) : "";
    return JS_DefineOwnProperty(obj, text, desc, throwFlag);
}
