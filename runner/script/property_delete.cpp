// Deleting properties and the delete query.
#include "runner/script/array_store.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

// Removes a named property and reports through result whether the name is gone. Digit names on
// Array and Arguments objects lead to the element store in slot 1, other names to the object's own
// cell, which is released only if its Configurable flag is set. On that second path a property
// that does not exist also gives true.
void JS_DeleteProperty(VXObjectBase* obj, RValue* result, const char* name, bool strict)
{
    long long index;
    // An empty name would parse as index 0, so it is ruled out first.
    if (*name != 0 && js::ParseIndexName(name, &index) &&
        (js::HasClass(obj, "Array") || js::HasClass(obj, "Arguments"))) {
        bool done = false;
        RValue* storeCell = obj->InternalReadVXVar(1);
        RValue* element = index >= 0 && storeCell != nullptr && js::IsObject(*storeCell)
                              ? ArrayStore_Element(storeCell->pObj, uint32_t(index))
                              : nullptr;
        if (element != nullptr) {
            FREE_RValue(element);
            done = true;
        }
        *result = MakeBool(done);
        return;
    }
    int slot = Code_Variable_Find_Slot_From_Name(obj, name);
    RValue* cell = slot < 0 ? nullptr : obj->InternalReadVXVar(slot);
    if (cell == nullptr || js::IsUnset(*cell)) {
        *result = MakeBool(true);
        return;
    }
    if (cell->flags & ERV_Configurable) {
        FREE_RValue(cell);
        // The slot stays in the object; the unset kind makes later reads treat the property as
        // absent.
        cell->kind = VALUE_UNSET;
        *result = MakeBool(true);
        return;
    }
    *result = MakeBool(false);
    if (strict) JSThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
}

bool JS_Object_Delete(VXObjectBase* obj, const char* name, bool throwFlag)
{
    RValue own;
    JS_GetOwnProperty(obj, &own, name);
    if (js::IsAbsentOrUndefined(own)) return true;
    if (own.flags & ERV_Configurable) return true;
    if (throwFlag) JSThrowTypeError("NoMessage");
    return false;
}
