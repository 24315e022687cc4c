// Kind tests, ToBoolean, ToPrimitive and the default-value protocol of objects.
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"

#include <cstring>

// Classifies values and reduces objects to primitives. F_JS_ToPrimitive copies a primitive as it
// is and sends an object to F_JS_Object_DefaultValue, which calls the object's own valueOf and
// toString until one returns a primitive. Those calls can run script code, so a pending exception
// travels back as a status. This kind test decides both whether a value needs converting and
// whether a method's answer is acceptable; an unset value does not count as primitive.
bool F_JS_IsPrimitive(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
        return true;
    default:
        return false;
    }
}

bool JS_IsCallable_Object(const VXObjectBase* obj) { return obj != nullptr && obj->m_objectKind == OBJKIND_SCRIPTREF; }

bool JS_IsCallable(const RValue* v)
{
    // Unset is named separately because F_JS_IsPrimitive does not cover it, and without this a
    // missing property would reach the error below.
    if (F_JS_IsPrimitive(v) || KIND_RValue(v) == VALUE_UNSET) return false;
    if (KIND_RValue(v) == VALUE_OBJECT) return JS_IsCallable_Object(v->pObj);
    VXError("unhandled type for JS_IsCallable %d", int(KIND_RValue(v)));
    return false;
}

static bool IsNumericKind(uint32_t k)
{
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// The arguments may carry bits besides the kind, so both are masked before they are compared. Real
// and bool are compatible with each other; real and string are not.
bool IsNotCompatibleKind(uint32_t a, uint32_t b)
{
    a &= MASK_KIND_RVALUE;
    b &= MASK_KIND_RVALUE;
    if (a == b) return false;
    return !(IsNumericKind(a) && IsNumericKind(b));
}

// Tests the raw bits of the double for an exponent of all ones, which holds for both infinities
// and also for NaN. The value must be a real, since the kind is not checked.
bool vxisinf(const RValue* v)
{
    uint64_t bits = uint64_t(v->v64);
    return ((bits >> 52) & 0x7FF) == 0x7FF;
}

bool JS_ToBoolean(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_REAL:
        // NaN is the one double unequal to itself, so the second test makes it false.
        return v->val != 0 && v->val == v->val;
    case VALUE_INT32:
        return v->v32 != 0;
    case VALUE_INT64:
        return v->v64 != 0;
    case VALUE_STRING:
        // Only the first byte matters: the empty string is false, while "0" and "false" are true.
        return *js::TextOf(*v) != 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return false;
    case VALUE_OBJECT:
        return true;
    case VALUE_BOOL:
        // NaN counts as not 0 here.
        return !(v->val == 0);
    default:
        VXError("unhandled type (%d) for JS_ToBoolean", int(KIND_RValue(v)));
        return false;
    }
}

// Tries two methods in the order set by the hint and takes the first primitive answer. Result is
// written on success alone; JS_FAILED means that neither method was callable and gave a primitive.
int F_JS_Object_DefaultValue(VXObjectBase* obj, RValue* result, int hint)
{
    if (obj == nullptr) return JS_FAILED;
    bool stringFirst = hint == JS_HINT_STRING;
    // With a hint outside this set the class decides: a Date prefers toString and other objects
    // valueOf.
    if (hint != JS_HINT_STRING && hint != JS_HINT_NUMBER && hint != 7 && hint != 10)
        stringFirst = js::HasClass(obj, "Date");
    const char* order[2] = {"valueOf", "toString"};
    if (stringFirst) order[0] = "toString", order[1] = "valueOf";

    for (const char* name : order) {
        RValue method;
        F_JS_Object_Get(obj, &method, name);
        bool callable = JS_IsCallable(&method);
        if (!callable) {
            FREE_RValue(&method);
            continue;
        }
        RValue out = MakeUndefined();
        int status = Call_ScriptRef(obj, obj, &out, static_cast<CScriptRef*>(method.pObj), 0, nullptr);
        // Released after the call, since the value holds the function while it runs.
        FREE_RValue(&method);
        // Stops at once: calling the second method with an exception pending would run script code
        // that should not execute.
        if (status == JS_PENDING_EXCEPTION) {
            FREE_RValue(&out);
            return JS_PENDING_EXCEPTION;
        }
        if (F_JS_IsPrimitive(&out)) {
            FREE_RValue(result);
            *result = out;
            return JS_OK;
        }
        // The method returned something that is not a primitive, so its answer is dropped and the
        // next name is tried.
        FREE_RValue(&out);
    }
    return JS_FAILED;
}

int F_JS_ToPrimitive(RValue* result, RValue* value, int hint)
{
    if (F_JS_IsPrimitive(value)) {
        RValue copy;
        // Copied before result is released, so a value can be converted in place.
        COPY_RValue(&copy, value);
        FREE_RValue(result);
        *result = copy;
        return JS_OK;
    }
    if (KIND_RValue(value) == VALUE_OBJECT) return F_JS_Object_DefaultValue(value->pObj, result, hint);
    VXError("unhandled type for F_JS_ToPrimitive (%d)", int(KIND_RValue(value)));
    return JS_FAILED;
}
