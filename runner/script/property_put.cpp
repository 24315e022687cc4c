// Writing properties: can-put, [[Put]] and the element paths of Array and Arguments objects.
#include "runner/script/array_store.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

// Writes a property after checking that the object allows it. JS_Object_Put asks JS_CanPut first,
// then replaces an own data value, calls a setter found on the chain, or defines a new property.
// When own data is replaced, Array and Arguments objects have their own routes, which send index
// names to the element store in slot 1 and other names to JS_DefineOwnProperty.
bool JS_CanPut(VXObjectBase* obj, const char* name)
{
    RValue own;
    JS_GetOwnProperty(obj, &own, name);
    if (js::IsAccessor(own)) {
        RValue* setter = own.pObj->InternalReadVXVar(1);
        return setter != nullptr && !js::IsAbsentOrUndefined(*setter);
    }
    if (!js::IsAbsentOrUndefined(own)) return (own.flags & ERV_Writable) != 0;
    // With no prototype to inherit from, only extensibility decides whether a new name may be
    // added.
    if (obj->m_protoObject == nullptr) return obj->IsExtensible();
    RValue found;
    JS_GetProperty(obj, &found, name);
    // A read-only data property on a prototype also blocks the write, although obj has no such
    // property itself.
    if (!js::IsAbsentOrUndefined(found) && !js::IsAccessor(found)) return (found.flags & ERV_Writable) != 0;
    return obj->IsExtensible();
}

void JS_Object_Put(VXObjectBase* obj, RValue* value, const char* name, bool throwFlag)
{
    if (!JS_CanPut(obj, name)) {
        if (throwFlag) JSThrowTypeError("NoMessage");
        return;
    }
    RValue own;
    JS_GetOwnProperty(obj, &own, name);
    // The flags are changed on this copy, so the caller's value keeps its own.
    RValue desc = *value;
    if (!js::IsUnset(own) && !js::IsAccessor(own)) {
        // Replacing a value must not alter the attributes: a property that was not enumerable
        // stays so.
        desc.flags = own.flags;
        if (js::HasClass(obj, "Array")) JS_Array_Put(obj, &desc, name);
        else if (js::HasClass(obj, "Arguments")) JS_Argument_Put(obj, &desc, name);
        else JS_DefineOwnProperty(obj, name, &desc, throwFlag);
        return;
    }
    RValue found;
    JS_GetProperty(obj, &found, name);
    if (js::IsAccessor(found)) {
        // The setter gets obj as its target, even when the accessor belongs to a prototype.
        Call_Accessor_Set(obj, value, &found);
        return;
    }
    // A writable data property on a prototype is left alone; the new property on obj hides it.
    desc.flags = ERV_Default;
    JS_DefineOwnProperty(obj, name, &desc, throwFlag);
}

void JS_Array_Put(VXObjectBase* obj, RValue* value, const char* name)
{
    long long index;
    // An index name too large for the element store stays an ordinary property, so the value
    // is neither lost nor written outside the store.
    if (js::ParseIndexName(name, &index) && index >= 0) {
        RValue* storeCell = obj->InternalReadVXVar(1);
        if (js::HasClass(obj, "Array") && storeCell != nullptr && js::IsObject(*storeCell) &&
            storeCell->pObj != nullptr)
            SetArrayEntry(storeCell->pObj, int(index), value);
        return;
    }
    JS_DefineOwnProperty(obj, name, value, false);
}

// Writes past the end extend the store: with a count of 2, writing "4" sets the count to 5, and an
// element without a cell then reads as undefined through JS_Argument_Get.
void JS_Argument_Put(VXObjectBase* obj, RValue* value, const char* name)
{
    long long index;
    if (js::ParseIndexName(name, &index) && index >= 0) {
        RValue* storeCell = obj->InternalReadVXVar(1);
        if (storeCell == nullptr || !js::IsObject(*storeCell) || storeCell->pObj == nullptr) return;
        VXObjectBase* store = storeCell->pObj;
        GCContextGuard ctx(store);
        js::StoreCell(store->InternalGetVXVar(int(index)), *value);
        // A later read of the element must find it, so the count follows the highest element.
        if (uint64_t(index) >= store->m_slotCount) store->m_slotCount = uint32_t(index + 1);
        return;
    }
    JS_DefineOwnProperty(obj, name, value, false);
}

void JS_Argument_Get(VXObjectBase* obj, RValue* result, const char* name)
{
    long long index;
    if (js::ParseIndexName(name, &index) && index >= 0) {
        RValue* storeCell = obj->InternalReadVXVar(1);
        if (storeCell != nullptr && js::IsObject(*storeCell) && storeCell->pObj != nullptr &&
            uint64_t(index) < storeCell->pObj->m_slotCount) {
            // A view of the element, like every get-own answer: callers never release these.
            RValue* element = storeCell->pObj->InternalReadVXVar(int(index));
            *result = element != nullptr ? *element : MakeUndefined();
            return;
        }
    }
    // Reached by ordinary names and by indexes the store does not cover, including those too large
    // for it, such as "2147483648".
    JS_DefaultGetOwnProperty(obj, result, name);
}
