// Property descriptors: their forms, conversion to and from plain objects, and SameValue.
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"

// Represents a property descriptor as a single RValue: the kind tells its form and the flags carry
// the attributes. An unset value is generic, an accessor object holds the getter in slot 0 and the
// setter in slot 1, and everything else is data. Script objects are turned into this form and back
// by the two conversion functions, which rely on the same slot order.
bool JS_IsAccessorDescriptor(const RValue* desc) { return js::IsAccessor(*desc); }
bool JS_IsDataDescriptor(const RValue* desc) { return !js::IsUnset(*desc) && !js::IsAccessor(*desc); }
bool JS_IsGenericDescriptor(const RValue* desc) { return js::IsUnset(*desc); }

VXObjectBase* JS_NewAccessorObject()
{
    VXObjectBase* acc = VXObjectBase::Alloc(2, VALUE_UNSET, OBJKIND_ACCESSOR, false);
    acc->m_classTag = nullptr;
    acc->m_protoObject = nullptr;
    return acc;
}

namespace {

// Reads a field without running getters; unset when the object has none.
RValue ReadField(VXObjectBase* obj, const char* name)
{
    RValue v;
    JS_GetProperty(obj, &v, name);
    return v;
}

// Undefined is accepted because a descriptor may name a getter or setter explicitly and still
// leave it out.
bool IsUndefinedOrCallable(const RValue& v)
{
    if (js::IsUndefined(v)) return true;
    return JS_IsCallable(&v);
}

void StoreAccessorSlot(VXObjectBase* acc, int slot, const RValue& fn)
{
    // An undefined getter or setter stays an empty slot: nothing to run.
    if (!js::IsObject(fn) || fn.pObj == nullptr) return;
    RValue* cell = acc->InternalGetVXVar(slot);
    cell->pObj = fn.pObj;
    cell->flags = 0;
    // F_JS_FromPropertyDescriptor reports a slot as a function only if it has this kind.
    cell->kind = VALUE_ACCESSOR;
    DeterminePotentialRoot(acc, fn.pObj);
}

}  // namespace

// Attributes gather in result->flags while the fields are read, and a missing field leaves its bit
// clear. {value: 5, writable: true} gives 5 with ERV_Writable; {get: f, value: 1} fails, since
// data and accessor fields exclude each other. After JS_FAILED result may be half filled.
int F_JS_ToPropertyDescriptor(RValue* result, RValue* value)
{
    if (!js::IsObject(*value) || value->pObj == nullptr) return JS_FAILED;
    VXObjectBase* obj = value->pObj;
    *result = MakeUndefined();
    bool dataSeen = false;

    RValue f = ReadField(obj, "value");
    if (!js::IsUnset(f)) {
        // The flags of f belong to the descriptor object's own field, not to the property
        // described, so only payload and kind are taken.
        result->v64 = f.v64;
        result->kind = f.kind;
        result->flags = 0;
        dataSeen = true;
    }
    static const struct {
        const char* name;
        uint32_t bit;
    } bits[] = {{"enumerable", ERV_Enumerable}, {"configurable", ERV_Configurable}, {"writable", ERV_Writable}};
    for (const auto& b : bits) {
        f = ReadField(obj, b.name);
        if (js::IsUnset(f)) continue;
        if (JS_ToBoolean(&f)) result->flags |= b.bit;
        // Presence alone makes it a data descriptor, even with writable: false.
        if (b.bit == ERV_Writable) dataSeen = true;
    }
    f = ReadField(obj, "get");
    if (!js::IsUnset(f)) {
        if (!IsUndefinedOrCallable(f) || dataSeen) return JS_FAILED;
        // Saved first, because the next assignment replaces result together with its flags.
        uint32_t flags = result->flags;
        VXObjectBase* acc = JS_NewAccessorObject();
        *result = js::ObjectValue(acc, flags);
        StoreAccessorSlot(acc, 0, f);
    }
    f = ReadField(obj, "set");
    if (!js::IsUnset(f)) {
        if (!IsUndefinedOrCallable(f) || dataSeen) return JS_FAILED;
        // An object here can only be the accessor made for "get": a "value" field would have set
        // dataSeen and failed above.
        if (!js::IsObject(*result)) {
            uint32_t flags = result->flags;
            *result = js::ObjectValue(JS_NewAccessorObject(), flags);
        }
        StoreAccessorSlot(result->pObj, 1, f);
    }
    return JS_OK;
}

void F_JS_FromPropertyDescriptor(RValue* result, RValue* desc)
{
    if (js::IsAbsentOrUndefined(*desc)) {
        *result = MakeUndefined();
        return;
    }
    VXObjectBase* obj = JS_NewPlainObject();
    *result = js::ObjectValue(obj);
    auto put = [obj](const char* name, RValue v) {
        // v is a copy, so the descriptor keeps its own flags while the new field gets the default
        // ones.
        v.flags = ERV_Default;
        JS_DefineOwnProperty(obj, name, &v, false);
    };
    if (JS_IsAccessorDescriptor(desc)) {
        for (int slot = 0; slot < 2; ++slot) {
            RValue* cell = desc->pObj->InternalReadVXVar(slot);
            RValue fn = MakeUndefined();
            if (cell != nullptr && KIND_RValue(cell) == VALUE_ACCESSOR && cell->pObj != nullptr)
                fn = js::ObjectValue(cell->pObj);
            put(slot == 0 ? "get" : "set", fn);
        }
    } else {
        RValue v = *desc;
        put("value", v);
        put("writable", MakeBool(desc->flags & ERV_Writable));
    }
    put("enumerable", MakeBool(desc->flags & ERV_Enumerable));
    put("configurable", MakeBool(desc->flags & ERV_Configurable));
}

bool JS_SameValue(const RValue* a, const RValue* b)
{
    // Each case below reads the payload through the field for its kind, so the kinds must agree
    // first.
    if (KIND_RValue(a) != KIND_RValue(b)) return false;
    switch (KIND_RValue(a)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return a->val == b->val;
    case VALUE_INT32:
        return a->v32 == b->v32;
    case VALUE_INT64:
        return a->v64 == b->v64;
    case VALUE_STRING:
        return std::strcmp(js::TextOf(*a), js::TextOf(*b)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    case VALUE_OBJECT:
        return a->pObj == b->pObj;
    default:
        return false;
    }
}
