// Array objects in the least form that calls need (bound arguments, argument lists): the
// standard Array object plugs its prototype and element hooks in here.
#include "runner/script/array_store.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"

#include "runner/core/code_call.h"

#include <cmath>

VXObjectBase* g_JSArrayPrototype = nullptr;
VXGetOwnPropertyHook g_JSArrayGetOwnHook = nullptr;
VXDefineOwnPropertyHook g_JSArrayDefineHook = nullptr;

namespace {

VXObjectBase* ElementStore(VXObjectBase* array)
{
    RValue* cell = array != nullptr ? array->InternalReadVXVar(1) : nullptr;
    return cell != nullptr && js::IsObject(*cell) ? cell->pObj : nullptr;
}

void GetLength(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* store = ElementStore(AsObject(self));
    FREE_RValue(&result);
    result = MakeReal(store != nullptr ? double(store->m_slotCount) : 0.0);
}

void SetLength(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* store = ElementStore(AsObject(self));
    if (store == nullptr || argc < 1) return;
    RValue n = MakeUndefined();
    F_JS_ToUint32(&n, &args[0]);
    uint32_t len = uint32_t(n.val);
    for (uint32_t i = len; i < store->m_slotCount; ++i) {
        RValue* cell = store->InternalReadVXVar(int(i));
        if (cell != nullptr) FREE_RValue(cell);
    }
    store->m_slotCount = len;
}

}  // namespace

// Element names read the store; other names are the array's own properties.
void JS_Array_GetOwnProperty(VXObjectBase* array, RValue* result, const char* name)
{
    long long index;
    VXObjectBase* store = ElementStore(array);
    if (store != nullptr && *name != 0 && js::ParseIndexName(name, &index) && index >= 0 &&
        uint64_t(index) < store->m_slotCount) {
        RValue* element = store->InternalReadVXVar(int(index));
        if (element != nullptr) {
            *result = *element;
            return;
        }
    }
    JS_DefaultGetOwnProperty(array, result, name);
}

void F_JS_Array_getLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    GetLength(result, self, other, argc, args);
}

void F_JS_Array_setLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    SetLength(result, self, other, argc, args);
}

void F_JSNewArray_NoArguments(RValue* result, CInstance*, CInstance*, unsigned capacity)
{
    VXObjectBase* array = JS_NewPlainObject();
    FREE_RValue(result);
    *result = js::ObjectValue(array);
    JS_PrepareObject(array, g_JSArrayPrototype ? g_JSArrayPrototype : g_VXJSStandardBuiltInObjectPrototype, "Array");
    array->m_getOwnHook = g_JSArrayGetOwnHook != nullptr ? g_JSArrayGetOwnHook : JS_Array_GetOwnProperty;
    if (g_JSArrayDefineHook != nullptr) array->m_defineOwnHook = g_JSArrayDefineHook;
    GCContextGuard ctx(array);
    array->Add("length", JS_SetupProperty(F_JS_Array_getLength, F_JS_Array_setLength), ERV_Configurable | ERV_Writable);

    VXObjectBase* protoObj = JS_NewPlainObject();
    protoObj->Add("constructor", array, ERV_Configurable | ERV_Writable);
    js::StoreCell(array->InternalGetVXVar(0), js::ObjectValue(protoObj));

    // The store is a plain collected object; only its element count is read as a length.
    VXObjectBase* store = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
    store->m_slotCapacity = capacity;
    store->m_slotCount = 0;
    js::StoreCell(array->InternalGetVXVar(1), js::ObjectValue(store));
}

void F_JSArrayCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc == 1) {
        const RValue& a = args[0];
        const uint32_t k = KIND_RValue(&a);
        if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64) {
            bool ok;
            double cap;
            if (k == VALUE_REAL) {
                ok = a.val >= 0 && a.val <= 4294967295.0 && std::floor(a.val) == a.val;
                cap = a.val;
            } else {
                uint64_t u = k == VALUE_INT32 ? uint64_t(int64_t(a.v32)) : uint64_t(a.v64);
                ok = u <= 4294967295ULL;
                cap = double(u);
            }
            if (!ok) JSThrowRangeError("NoMessage");
            F_JSNewArray_NoArguments(&result, self, other, unsigned(cap));
            return;
        }
    }
    JS_NewArrayOfValues(&result, argc, args);
}

void JS_NewArrayOfValues(RValue* result, int argc, RValue* args)
{
    F_JSNewArray_NoArguments(result, nullptr, nullptr, unsigned(argc > 0 ? argc : 0));
    VXObjectBase* store = ElementStore(result->pObj);
    for (int i = 0; i < argc; ++i) {
        SetArrayEntry(store, i, &args[i]);
        store->InternalGetVXVar(i)->flags = ERV_Configurable | ERV_Writable;
    }
}
