// Array objects: making them, their element hooks and "length", and reads and writes by key.
#include "runner/script/js_array.h"

#include <cmath>
#include <cstdlib>

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/script/array_store.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"

VXObjectBase* g_JSArrayPrototype = nullptr;

namespace {

constexpr double kMaxReserve = 65536;

bool IsElementName(const char* name)
{
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Element index of a key, or false when the key cannot name an element (compared unsigned, so
// a negative key is past every length).
bool KeyIndex(RValue* key, uint32_t* index)
{
    if (KIND_RValue(key) == VALUE_UNDEFINED) return false;
    // A real key is cut toward zero, so 2.7 names element 2. The range is tested before the cast,
    // because converting a double that does not fit an int32_t is undefined; NaN, infinities and
    // larger values become -1, which reads as 4294967295.
    int32_t i = KIND_RValue(key) == VALUE_REAL
                    ? int32_t(std::isfinite(key->val) && std::fabs(key->val) < 2147483648.0 ? std::trunc(key->val) : -1)
                    : VXGetInt32(key, 0);
    *index = uint32_t(i);
    return true;
}

// A view of element index: unset for a hole, undefined past the length.
void ElementView(VXObjectBase* store, uint32_t index, RValue* out)
{
    // The view is a plain copy with no count added, so whoever keeps the value must count it, as
    // JSArrayGet does with COPY_RValue.
    RValue* slot = ArrayStore_Element(store, index);
    *out = slot != nullptr ? *slot : MakeUndefined();
}

// The text of a key as a property name.
struct KeyText {
    // Holds its own counted text in both cases, so the pointer from get() must not be used after
    // the KeyText is gone.
    RValue text = MakeUndefined();
    explicit KeyText(RValue* key)
    {
        if (KIND_RValue(key) == VALUE_STRING) COPY_RValue(&text, key);
        else VXCreateString(&text, VXGetString(key, 0));
    }
    ~KeyText() { FREE_RValue(&text); }
    const char* get() const { return js::TextOf(text); }
};

}  // namespace

// False means nothing was found and out is untouched. On an Array the answer is true even for a
// hole or an index past the end, so callers must look at the value itself.
bool JSArrayGet(RValue* array, RValue* key, RValue* out)
{
    if (!js::IsObject(*array) || array->pObj == nullptr) return false;
    VXObjectBase* obj = array->pObj;
    if (VXObjectBase* store = ArrayStore_Of(obj)) {
        uint32_t index;
        RValue view = MakeUndefined();
        if (KeyIndex(key, &index)) ElementView(store, index, &view);
        COPY_RValue(out, &view);
        return true;
    }
    KeyText name(key);
    RValue* cell = obj->FindValue(name.get());
    if (cell == nullptr || js::IsUnset(*cell)) return false;
    COPY_RValue(out, cell);
    return true;
}

void JSArrayPut(RValue* array, RValue* key, RValue* value)
{
    if (!js::IsObject(*array) || array->pObj == nullptr) return;
    VXObjectBase* obj = array->pObj;
    VXObjectBase* store = ArrayStore_Of(obj);
    // Only a whole, non-negative real below 2147483648 takes the element path: 2.0 does, while 2.5
    // and -1 go on as names. NaN fails the first comparison, and the upper bound keeps the cast to
    // int valid.
    if (store != nullptr && KIND_RValue(key) == VALUE_REAL && key->val >= 0 && key->val < 2147483648.0 &&
        std::floor(key->val) == key->val) {
        SetArrayEntry(store, int(key->val), value);
        return;
    }
    KeyText name(key);
    // Named values of an Array are kept on its store, not on the Array object.
    VXObjectBase* target = store != nullptr ? store : obj;
    int id = Code_Variable_FindAlloc_Slot_From_Name(target, name.get());
    if (id < 0) return;
    GCContextGuard ctx(target);
    // By id through the variable map: on a store the inline slots are its elements.
    RValue* cell = target->InternalGetVXVar(id);
    js::StoreCell(cell, *value);
    // Cleared after the store, so flags carried in with value do not stay on the cell.
    cell->flags = 0;
}

void JS_Array_GetOwnProperty(VXObjectBase* array, RValue* result, const char* name)
{
    // Names with any character but a digit, such as "length" or "-1", are ordinary properties.
    if (!IsElementName(name)) {
        JS_DefaultGetOwnProperty(array, result, name);
        return;
    }
    VXObjectBase* store = ArrayStore_Of(array);
    if (store == nullptr) {
        JS_DefaultGetOwnProperty(array, result, name);
        return;
    }
    long long index = 0;
    js::ParseIndexName(name, &index);
    // An index too large for the store was kept as a named property by the define hook.
    if (index < 0) JS_DefaultGetOwnProperty(array, result, name);
    else ElementView(store, uint32_t(index), result);
}

int JS_Array_DefineOwnProperty(VXObjectBase* array, const char* name, RValue* desc, bool throwFlag)
{
    // The empty name contains no wrong character and so passes IsElementName; it is sent to the
    // named path here.
    if (!IsElementName(name) || *name == 0) return JS_DefineOwnProperty_Internal(array, name, desc, throwFlag);
    long long index = 0;
    js::ParseIndexName(name, &index);
    VXObjectBase* store = ArrayStore_Of(array);
    if (store != nullptr && index >= 0) {
        SetArrayEntry(store, int(index), desc);
        return JS_DEFINE_DONE;
    }
    // Too large for the store: kept as a named property rather than lost.
    RValue plain = *desc;
    // Cleared on a local copy, so the caller's desc keeps its flags.
    plain.flags = 0;
    return JS_DefineOwnProperty_Internal(array, name, &plain, throwFlag);
}

void F_JS_Array_getLength(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* store = ArrayStore_Of(AsObject(self));
    result = MakeReal(store != nullptr ? double(store->m_slotCount) : 0.0);
}

// Assigning "length" on an Array ends here through the property set up in
// F_JSNewArray_NoArguments, which is also how jsarray::PutLength resizes one. Without a store or
// an argument it does nothing.
void F_JS_Array_setLength(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* store = ArrayStore_Of(AsObject(self));
    if (store == nullptr || argc < 1) return;
    ArrayStore_Resize(store, VXGetUint32(args, 0));
}

void F_JS_Array_isArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result =
        MakeBool(argc > 0 && js::IsObject(args[0]) && args[0].pObj != nullptr && js::HasClass(args[0].pObj, "Array"));
}

void F_JSNewArray_NoArguments(RValue* result, CInstance*, CInstance*, unsigned capacity)
{
    VXObjectBase* array = JS_NewPlainObject();
    FREE_RValue(result);
    *result = js::ObjectValue(array);
    // Until g_JSArrayPrototype is set, the standard object prototype stands in, so arrays can
    // already be made during setup.
    JS_PrepareObject(array, g_JSArrayPrototype ? g_JSArrayPrototype : g_VXJSStandardBuiltInObjectPrototype, "Array");
    array->m_getOwnHook = JS_Array_GetOwnProperty;
    array->m_defineOwnHook = JS_Array_DefineOwnProperty;
    GCContextGuard ctx(array);
    // The length is a getter and setter pair, not a stored number, so it cannot drift from the
    // store's slot count.
    array->Add("length", JS_SetupProperty(F_JS_Array_getLength, F_JS_Array_setLength), ERV_Configurable | ERV_Writable);

    VXObjectBase* protoObj = JS_NewPlainObject();
    protoObj->Add("constructor", array, ERV_Configurable | ERV_Writable);
    // Slot 0 gets a fresh object whose constructor is this array, so the two refer to each other.
    // Slot 1 gets the store that holds the elements.
    js::StoreCell(array->InternalGetVXVar(0), js::ObjectValue(protoObj));
    js::StoreCell(array->InternalGetVXVar(1), js::ObjectValue(ArrayStore_New(capacity)));
}

void JS_NewArrayOfValues(RValue* result, int argc, RValue* args)
{
    F_JSNewArray_NoArguments(result, nullptr, nullptr, unsigned(argc > 8 ? argc : 8));
    VXObjectBase* store = ArrayStore_Of(result->pObj);
    for (int i = 0; i < argc; ++i) {
        SetArrayEntry(store, i, &args[i]);
        // SetArrayEntry has just filled slot i, so it can be indexed directly; the assignment
        // replaces any flags that came with the argument.
        store->m_slotValues[i].flags = ERV_Default;
    }
}

void F_JSNewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    JS_NewArrayOfValues(&result, argc, args);
}

void F_JSArrayCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // A single number is a size, not an element. A single value of another kind, such as the
    // string "3", becomes the only element.
    if (argc == 1) {
        const RValue& a = args[0];
        const uint32_t k = KIND_RValue(&a);
        if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64) {
            bool ok;
            double cap;
            if (k == VALUE_REAL) {
                // 3 passes; -1, 2.5 and NaN fail and raise the RangeError.
                ok = a.val >= 0 && a.val <= 4294967295.0 && std::floor(a.val) == a.val;
                cap = a.val;
            } else {
                // Sign extension turns a negative integer into a huge unsigned one, so -1 becomes
                // 18446744073709551615 and the single upper test rejects it too.
                uint64_t u = k == VALUE_INT32 ? uint64_t(int64_t(a.v32)) : uint64_t(a.v64);
                ok = u <= 4294967295ULL;
                cap = double(u);
            }
            if (!ok) JSThrowRangeError("NoMessage");
            // The number is only room to reserve: the array starts empty. Room past a modest
            // reserve is made as elements arrive, so a script asking for 4e9 allocates nothing.
            F_JSNewArray_NoArguments(&result, self, other, unsigned(cap < kMaxReserve ? cap : kMaxReserve));
            return;
        }
    }
    JS_NewArrayOfValues(&result, argc, args);
}

void F_NewKVLArray(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    RValue arr;
    arr.pRefArray = ARRAY_RefAlloc();
    arr.flags = 0;
    arr.kind = VALUE_ARRAY;
    Array_IncRef(arr.pRefArray);
    struct OwnerSwitch {
        // The array owner is set to 0 while the elements are written and put back by the
        // destructor, whichever way the function is left.
        int64_t saved = g_CurrentArrayOwner;
        OwnerSwitch() { g_CurrentArrayOwner = 0; }
        ~OwnerSwitch() { g_CurrentArrayOwner = saved; }
    } owner;
    struct Holder {
        // Remembers whether the push was made, so the pop matches it even if g_fGarbageCollection
        // changes in between.
        bool pushed;
        explicit Holder(VXObjectBase* obj) : pushed(obj != nullptr && g_fGarbageCollection)
        {
            if (pushed) PushContextStack(obj);
        }
        ~Holder()
        {
            if (pushed) PopContextStack(1);
        }
    } holder(AsObject(self));
    // From the last to the first, so that the first write sizes the array.
    for (int i = argc - 1; i >= 0; --i) SET_RValue_Array(&arr, &args[i], AsObject(self), i);
    // The count taken by Array_IncRef passes to result with the plain copy, so arr must not be
    // released. With no arguments the result is an empty array.
    FREE_RValue(&result);
    result = arr;
}
