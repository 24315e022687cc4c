/*
 * Turns an element index into its decimal property name and goes through the object property
 * functions, so the same calls serve Arrays and other objects alike. A built-in first gets its
 * object from ThisObject or ThisStore, which raise a TypeError when there is none, then reads
 * Length and works by index. PutLength is a separate step: generic callers write the length
 * themselves after moving elements.
 */
#include <cstdio>

#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/script/array_internal.h"
#include "runner/script/array_store.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

namespace jsarray {

namespace {

struct IndexName {
    // The largest index, 4294967295, takes ten digits and a terminator, so 16 bytes hold every
    // name. The text lives only as long as the temporary, which lasts to the end of the calling
    // expression.
    char text[16];
    explicit IndexName(uint32_t i) { std::snprintf(text, sizeof text, "%u", i); }
};

}  // namespace

VXObjectBase* ThisObject(CInstance* self)
{
    VXObjectBase* obj = AsObject(self);
    if (obj == nullptr) JSThrowTypeError("NoMessage");
    return obj;
}

VXObjectBase* ThisStore(CInstance* self)
{
    VXObjectBase* store = ArrayStore_Of(AsObject(self));
    if (store == nullptr) JSThrowTypeError("NoMessage");
    return store;
}

uint32_t Length(VXObjectBase* obj)
{
    Owned len;
    F_JS_Object_Get(obj, &len.v, "length");
    if (js::IsAbsentOrUndefined(len.v)) return 0;
    return VXGetUint32(&len.v, 0);
}

void PutLength(VXObjectBase* obj, uint32_t n)
{
    RValue v = MakeReal(double(n));
    JS_Object_Put(obj, &v, "length", true);
}

void Get(VXObjectBase* obj, uint32_t i, RValue* out) { F_JS_Object_Get(obj, out, IndexName(i).text); }

bool Has(VXObjectBase* obj, uint32_t i) { return JS_HasProperty(obj, IndexName(i).text); }

void Put(VXObjectBase* obj, uint32_t i, RValue* value) { JS_Object_Put(obj, value, IndexName(i).text, true); }

void Delete(VXObjectBase* obj, uint32_t i)
{
    // An object's own delete hook takes precedence over the standard one. The answer is dropped.
    VXDeletePropertyHook hook = obj->m_deleteHook != nullptr ? obj->m_deleteHook : JS_DeleteProperty;
    RValue answer = MakeUndefined();
    hook(obj, &answer, IndexName(i).text, true);
}

void Define(VXObjectBase* array, uint32_t i, RValue* value)
{
    JS_Array_DefineOwnProperty(array, IndexName(i).text, value, false);
}

VXObjectBase* NewArray(RValue& result, uint32_t capacity)
{
    F_JSNewArray_NoArguments(&result, nullptr, nullptr, capacity);
    return result.pObj;
}

}  // namespace jsarray
