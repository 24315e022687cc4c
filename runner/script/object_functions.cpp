// The Object constructor's functions and the Object prototype's methods that every struct
// inherits: creating and converting objects, descriptors, sealing and freezing, listing names.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/console.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_iterator.h"
#include "runner/script/js_object.h"
#include "runner/script/js_object_natives.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

namespace {

// Releases its value at scope exit, so the early returns below need no cleanup. To hand the value
// on, copy it out and then set v to undefined, as F_JSObjectCall does; otherwise the destructor
// frees what the new holder still uses.
struct OwnedValue {
    RValue v = MakeUndefined();
    ~OwnedValue() { FREE_RValue(&v); }
};

// Filters for OwnNames: zero demands no attribute, so hidden properties are listed too, while the
// other lists a property only when its enumerable bit is set.
constexpr uint32_t kAllOwn = 0;
constexpr uint32_t kEnumerableOwn = ERV_Enumerable;

// The first argument as an object; anything else is a TypeError.
VXObjectBase* ObjectArgument(int argc, RValue* args)
{
    // Callers dereference the answer at once, so an object value whose pointer is null is refused
    // together with the wrong kinds.
    if (argc < 1 || !js::IsObject(args[0]) || args[0].pObj == nullptr) JSThrowTypeError("NoMessage");
    return args[0].pObj;
}

// Own names, internal "[[...]]" names left out, in the listing order.
std::vector<std::string> OwnNames(VXObjectBase* obj, uint32_t filter)
{
    // The names are copied out in full before anyone acts on them, so Restrict and
    // DefineProperties can redefine properties or run hooks while walking the list, with no
    // iterator still open.
    std::vector<std::string> names;
    VXObject_PropertyNameIterator it(obj, filter);
    OwnedValue name;
    while (it.Next(&name.v)) names.push_back(js::TextOf(name.v));
    return names;
}

// Reads through the object's effective hook. The view stays unset when there is no hook, and that
// is how callers recognise a missing property. They treat the view as borrowed: none of them frees
// it, and its flags carry the property's attributes.
void ReadOwn(VXObjectBase* obj, const char* name, RValue* view)
{
    VXGetOwnPropertyHook hook = JS_EffectiveGetOwnHook(obj);
    *view = MakeUnset();
    if (hook != nullptr) hook(obj, view, name);
}

// ToString of a name argument into holder; answers false when an exception is pending.
bool NameOf(RValue* arg, OwnedValue* holder, const char* failure)
{
    // A missing argument is converted as undefined, just as if the script had passed undefined
    // itself.
    RValue undef = MakeUndefined();
    int status = F_JS_ToString(&holder->v, arg != nullptr ? arg : &undef);
    // An exception already pending must not be replaced by a second one, so the caller just
    // returns and leaves result as it was. Any other failure raises the TypeError here.
    if (status == JS_PENDING_EXCEPTION) return false;
    if (status == JS_FAILED || KIND_RValue(&holder->v) != VALUE_STRING) JSThrowTypeError(failure);
    return true;
}

void ResultObject(RValue& result, VXObjectBase* obj)
{
    // The old value goes first, since the assignment overwrites the cell without releasing what it
    // held.
    FREE_RValue(&result);
    result = js::ObjectValue(obj);
}

// Builds the strings in a temporary list, makes the array from them, then gives each element the
// default attributes.
void ResultNames(RValue& result, VXObjectBase* obj, uint32_t filter)
{
    std::vector<std::string> names = OwnNames(obj, filter);
    std::vector<RValue> values(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // VXCreateString writes into an existing cell, so each one is given a valid kind first.
        values[i] = MakeUndefined();
        VXCreateString(&values[i], names[i].c_str());
    }
    JS_NewArrayOfValues(&result, int(values.size()), values.data());
    // The temporaries are released here, so the array must hold its own references by now.
    for (RValue& v : values) FREE_RValue(&v);
    // The elements live in a separate object kept in the array's variable 1, where element i is
    // variable i. Their flags are set there and not on the array itself.
    RValue* store = result.pObj->InternalReadVXVar(1);
    if (store != nullptr && js::IsObject(*store) && store->pObj != nullptr)
        for (size_t i = 0; i < names.size(); ++i) store->pObj->InternalGetVXVar(int(i))->flags = ERV_Default;
}

// A (name, descriptor) pair gathered before any definition is made: an invalid descriptor
// anywhere in the map must leave the object untouched.
struct TDescriptorPair {
    std::string name;
    RValue desc = MakeUndefined();
    TDescriptorPair() = default;
    // A copy would leave two owners freeing one descriptor. The list therefore holds pointers, and
    // growing it never moves a pair.
    TDescriptorPair(const TDescriptorPair&) = delete;
    TDescriptorPair& operator=(const TDescriptorPair&) = delete;
    ~TDescriptorPair() { FREE_RValue(&desc); }
};

// Works in two passes: the first converts every descriptor, the second defines them. If the map
// holds a and b and b fails to convert, a is not defined either. A refusal in the second pass
// comes after the earlier pairs were applied.
void DefineProperties(VXObjectBase* target, RValue* properties)
{
    if (!js::IsObject(*properties) || properties->pObj == nullptr) {
        // The switch only chooses what is reported; no kind is converted, and each of them leads
        // to the TypeError below.
        switch (KIND_RValue(properties)) {
        case VALUE_REAL:
        case VALUE_INT32:
        case VALUE_INT64:
            if (dbg_csol)
                dbg_csol->Output("%s\n", "should be converting this to a Boolean or Number but they don't exist yet");
            break;
        case VALUE_STRING:
            if (dbg_csol) dbg_csol->Output("%s\n", "should be converting this to a String but they don't exist yet");
            break;
        case VALUE_UNDEFINED:
        case VALUE_NULL:
        case VALUE_BOOL:
            break;
        default:
            VXError("unhandled type for F_JS_ToObject");
        }
        JSThrowTypeError("NoMessage");
    }
    VXObjectBase* props = properties->pObj;
    std::vector<std::unique_ptr<TDescriptorPair>> list;
    for (const std::string& name : OwnNames(props, kEnumerableOwn)) {
        OwnedValue value;
        value.v = MakeUnset();
        F_JS_Object_Get(props, &value.v, name.c_str());
        // A listed name that reads back unset is passed over and not treated as a bad descriptor.
        if (js::IsUnset(value.v)) continue;
        auto pair = std::make_unique<TDescriptorPair>();
        pair->name = name;
        if (F_JS_ToPropertyDescriptor(&pair->desc, &value.v) != JS_OK) JSThrowTypeError("NoMessage");
        list.push_back(std::move(pair));
    }
    // The hook belongs to the target, not to the map, and is looked up once for all pairs. Without
    // one the ordinary rules apply, and passing true makes them answer a refusal with the code
    // tested below.
    VXDefineOwnPropertyHook define = JS_EffectiveDefineHook(target);
    for (auto& pair : list) {
        int answer = define != nullptr ? define(target, pair->name.c_str(), &pair->desc, true)
                                       : JS_DefineOwnProperty_Internal(target, pair->name.c_str(), &pair->desc, true);
        if (answer == JS_DEFINE_REJECTED_THROW) JSThrowTypeError("NoMessage");
    }
}

// Clears the given attribute bits of every own property, then the extensible bit.
void Restrict(VXObjectBase* obj, uint32_t clear)
{
    for (const std::string& name : OwnNames(obj, kAllOwn)) {
        RValue desc;
        ReadOwn(obj, name.c_str(), &desc);
        if (js::IsUnset(desc)) continue;
        // Only the requested bits go; the value and the other attributes are written back as read.
        // A property that is enumerable, writable and configurable stays enumerable and writable
        // after Seal, and just enumerable after Freeze.
        desc.flags &= ~clear;
        // Goes straight to the ordinary rules, without asking the object's define hook.
        if (JS_DefineOwnProperty_Internal(obj, name.c_str(), &desc, true) == JS_DEFINE_REJECTED_THROW)
            JSThrowTypeError("NoMessage");
    }
    // This has to come last. JS_DefineOwnProperty_Internal handles a property holding undefined
    // like an absent one, so it would refuse to rewrite it once the object is no longer
    // extensible.
    obj->m_objFlags &= ~OBJF_EXTENSIBLE;
}

// Sealed or frozen: looks at enumerable own properties only, as scripts have always seen it.
bool AllRestricted(VXObjectBase* obj, bool frozen)
{
    for (const std::string& name : OwnNames(obj, kEnumerableOwn)) {
        RValue desc;
        ReadOwn(obj, name.c_str(), &desc);
        if (js::IsUnset(desc)) continue;
        if (desc.flags & ERV_Configurable) return false;
        // The writable bit matters for the frozen test alone, and only for data properties; an
        // accessor passes as soon as it is not configurable.
        if (frozen && !js::IsAccessor(desc) && (desc.flags & ERV_Writable)) return false;
    }
    // With no enumerable properties the answer rests on this bit alone: an empty object counts as
    // both sealed and frozen once PreventExtensions has run on it.
    return !obj->IsExtensible();
}

void GetPrototypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ResultObject(result, ObjectArgument(argc, args)->m_protoObject);
}

void GetOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = ObjectArgument(argc, args);
    OwnedValue name;
    if (!NameOf(argc > 1 ? &args[1] : nullptr, &name, "Could not convert property name to a string")) return;
    RValue desc;
    ReadOwn(obj, js::TextOf(name.v), &desc);
    // result is released only after the name has converted, so a pending exception leaves it
    // untouched.
    FREE_RValue(&result);
    F_JS_FromPropertyDescriptor(&result, &desc);
}

void GetOwnPropertyNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ResultNames(result, ObjectArgument(argc, args), kAllOwn);
}

void Keys(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ResultNames(result, ObjectArgument(argc, args), kEnumerableOwn);
}

void Create(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* proto = nullptr;
    if (argc < 1) JSThrowTypeError("NoMessage");
    // The prototype must be an object or null; undefined is refused like any other value. Null
    // gives an object with no prototype, which therefore inherits none of the methods below.
    if (js::IsObject(args[0])) proto = args[0].pObj;
    else if (KIND_RValue(&args[0]) != VALUE_NULL) JSThrowTypeError("NoMessage");
    VXObjectBase* obj = JS_NewPlainObject();
    obj->m_protoObject = proto;
    if (proto != nullptr) DeterminePotentialRoot(obj, proto);
    // result holds the object before its properties are defined, so a TypeError from
    // DefineProperties arises with the object already stored there.
    ResultObject(result, obj);
    if (argc > 1) DefineProperties(obj, &args[1]);
}

void DefineProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = ObjectArgument(argc, args);
    OwnedValue name;
    if (!NameOf(argc > 1 ? &args[1] : nullptr, &name, "NoMessage")) return;
    OwnedValue desc;
    // The count is tested first so that args[2] is not read when it was not passed; a missing
    // descriptor is a TypeError.
    if (argc < 3 || F_JS_ToPropertyDescriptor(&desc.v, &args[2]) != JS_OK) JSThrowTypeError("NoMessage");
    VXDefineOwnPropertyHook define = JS_EffectiveDefineHook(obj);
    int answer = define != nullptr ? define(obj, js::TextOf(name.v), &desc.v, true)
                                   : JS_DefineOwnProperty_Internal(obj, js::TextOf(name.v), &desc.v, true);
    if (answer == JS_DEFINE_REJECTED_THROW) JSThrowTypeError("NoMessage");
    ResultObject(result, obj);
}

void DefinePropertiesFn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = ObjectArgument(argc, args);
    // Stands in for a missing map, so that DefineProperties raises its usual TypeError.
    RValue undef = MakeUndefined();
    DefineProperties(obj, argc > 1 ? &args[1] : &undef);
    ResultObject(result, obj);
}

void Seal(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = ObjectArgument(argc, args);
    Restrict(obj, ERV_Configurable);
    ResultObject(result, obj);
}

void Freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = ObjectArgument(argc, args);
    Restrict(obj, ERV_Configurable | ERV_Writable);
    ResultObject(result, obj);
}

void PreventExtensions(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = ObjectArgument(argc, args);
    // Existing properties keep their value and attributes; only the adding of new ones is stopped.
    obj->m_objFlags &= ~OBJF_EXTENSIBLE;
    ResultObject(result, obj);
}

void ResultBool(RValue& result, bool b)
{
    FREE_RValue(&result);
    result = MakeBool(b);
}

void IsSealed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ResultBool(result, AllRestricted(ObjectArgument(argc, args), false));
}

void IsFrozen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ResultBool(result, AllRestricted(ObjectArgument(argc, args), true));
}

void IsExtensible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ResultBool(result, ObjectArgument(argc, args)->IsExtensible());
}

void ProtoToString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    // A class tag of "Array" gives "[object Array]"; a null object or a null tag leaves the name
    // part empty.
    const char* cls = obj != nullptr && obj->m_classTag != nullptr ? obj->m_classTag : "";
    std::string text = std::string("[object ") + cls + "]";
    FREE_RValue(&result);
    VXCreateString(&result, text.c_str());
}

void ProtoToLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    RValue fn;
    // Looked up as a property and not called directly, so a toString that a script has put on the
    // object or its prototype chain is the one that runs.
    JS_GetProperty(obj, &fn, "toString");
    if (js::IsUnset(fn) || !js::IsObject(fn)) JSThrowTypeError("NoMessage");
    if (!JS_IsCallable(&fn)) JSThrowTypeError("NoMessage");
    OwnedValue keep;
    COPY_RValue(&keep.v, &fn);  // the call may overwrite the cell it came from
    FREE_RValue(&result);
    // The cast relies on the JS_IsCallable test above. The object is passed as both self and
    // other, with no arguments.
    Call_ScriptRef(obj, obj, &result, static_cast<CScriptRef*>(keep.v.pObj), 0, nullptr);
}

void ProtoValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) { ResultObject(result, AsObject(self)); }

void ProtoHasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    OwnedValue name;
    if (!NameOf(argc > 0 ? &args[0] : nullptr, &name, "NoMessage")) return;
    RValue own;
    ReadOwn(AsObject(self), js::TextOf(name.v), &own);
    // Only an unset view means absent, so a property that exists and holds undefined still counts
    // as own.
    ResultBool(result, !js::IsUnset(own));
}

void ProtoIsPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    FREE_RValue(&result);
    if (argc < 1 || !js::IsObject(args[0]) || args[0].pObj == nullptr) {
        result = MakeReal(0);
        return;
    }
    bool found = false;
    // The walk starts at the argument's prototype, so an object is never reported as its own
    // prototype through the first step. With a inheriting from b and b from c, both b and c answer
    // true for a.
    for (VXObjectBase* o = args[0].pObj->m_protoObject; o != nullptr && !found; o = o->m_protoObject)
        found = o == AsObject(self);
    result = MakeBool(found);
}

void ProtoPropertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    OwnedValue name;
    if (!NameOf(argc > 0 ? &args[0] : nullptr, &name, "NoMessage")) return;
    RValue own;
    ReadOwn(AsObject(self), js::TextOf(name.v), &own);
    bool enumerable = !js::IsAbsentOrUndefined(own) && (own.flags & ERV_Enumerable);
    FREE_RValue(&result);
    // The answer is the number 1 or 0, where ProtoHasOwnProperty answers a boolean.
    result = MakeReal(enumerable ? 1 : 0);
}

}  // namespace

// The entries carry no names, so position alone identifies a method; reordering them would attach
// functions to the wrong names.
JSNativeFn g_JSObjectPrototypeNatives[JS_OBJECT_PROTO_COUNT] = {
    ProtoToString,       ProtoToLocaleString, ProtoValueOf,
    ProtoHasOwnProperty, ProtoIsPrototypeOf,  ProtoPropertyIsEnumerable,
};

// Position matters here as well. Raising the count without adding an entry still compiles and
// leaves a null pointer at the end.
JSNativeFn g_JSObjectConstructorNatives[JS_OBJECT_CTOR_COUNT] = {
    GetPrototypeOf,
    GetOwnPropertyDescriptor,
    GetOwnPropertyNames,
    Create,
    DefineProperty,
    DefinePropertiesFn,
    Seal,
    Freeze,
    PreventExtensions,
    IsSealed,
    IsFrozen,
    IsExtensible,
    Keys,
};

void F_JSObjectCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // Null and undefined cannot be converted, so they share the path of a call without arguments
    // and get a new empty object.
    if (argc > 0 && KIND_RValue(&args[0]) != VALUE_NULL && KIND_RValue(&args[0]) != VALUE_UNDEFINED) {
        OwnedValue converted;
        F_JSToObject(converted.v, self, other, 1, args);
        if (!js::IsObject(converted.v)) JSThrowTypeError("NoMessage");
        FREE_RValue(&result);
        result = converted.v;
        // Ownership has moved to result; without this reset the destructor would free the same
        // value.
        converted.v = MakeUndefined();
        return;
    }
    ResultObject(result, JS_NewPlainObject());
}

void F_JSObjectConstructor_Internal(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc > 0) {
        switch (KIND_RValue(&args[0])) {
        case VALUE_REAL:
        case VALUE_STRING:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL: {
            OwnedValue converted;
            if (F_JS_ToObject(&converted.v, &args[0]) != JS_OK)
                JSThrowTypeError("Could not convert argument to new Object");
            FREE_RValue(&result);
            result = converted.v;
            converted.v = MakeUndefined();
            return;
        }
        // An object is not wrapped or cloned: result gets another reference to the same object, so
        // changes through either are seen by both.
        case VALUE_OBJECT:
            FREE_RValue(&result);
            COPY_RValue(&result, &args[0]);
            return;
        // Undefined, null and the remaining kinds leave the switch and get a new empty object.
        default:
            break;
        }
    }
    ResultObject(result, JS_NewPlainObject());
}
