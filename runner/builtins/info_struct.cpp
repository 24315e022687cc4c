/*
 * Makes script structs and fills their list-valued keys: items gather in a list value, which
 * InfoStruct_AddList then stores under a key and releases.
 */
#include "runner/builtins/info_struct.h"

#include "runner/builtins/graphics_arrays.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/core/weak_ref.h"

VXObjectBase* InfoStruct_New(RValue* value)
{
    FREE_RValue(value);
    VXObjectBase* obj = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    obj->m_objFlags |= OBJF_EXTENSIBLE;
    *value = MakeUndefined();
    value->pObj = obj;
    value->kind = VALUE_OBJECT;
    // The constructor hook is optional, and it runs only once value holds the object, because
    // value is what it is given.
    if (g_pfnJSGenericObjectConstructor) g_pfnJSGenericObjectConstructor(*value, nullptr, nullptr, 0, nullptr);
    return obj;
}

void InfoStruct_Append(RValue* list, RValue* item)
{
    if (KIND_RValue(list) != VALUE_ARRAY) {
        FREE_RValue(list);
        list->pRefArray = ARRAY_RefAlloc();
        list->kind = VALUE_ARRAY;
    }
    AddRValueToArray(list, item);
}

void InfoStruct_AddList(VXObjectBase* obj, const char* key, RValue* list)
{
    if (KIND_RValue(list) != VALUE_ARRAY) obj->Add(key, 0.0, 0);
    else obj->Add(key, *list, 0);
    FREE_RValue(list);
}

void InfoStruct_AppendText(RValue* list, const char* text)
{
    RValue item = MakeUndefined();
    VXCreateString(&item, text ? text : "");
    InfoStruct_Append(list, &item);
    // The append copied the item into the list, so this function still owns its temporary and has
    // to release it.
    FREE_RValue(&item);
}
