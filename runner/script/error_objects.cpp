// The Boolean wrapper object and the standard error kinds.
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_error.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

#include <string>

// Creates Boolean wrapper objects and error objects, and installs their constructors on the global
// object. The two setup functions fill these pointers, and the constructors read them at call time
// to give each new object its prototype. All error kinds share NativeErrorCall for making
// instances and JS_CreateNativeErrorSetup for making the prototype and constructor pair. Setup
// needs g_pGlobal and g_VXJSStandardBuiltInObjectPrototype to be in place. JS_ForgetErrorObjects
// clears the pointers, after which setup has to run again before new objects get their own
// prototypes.
VXObjectBase* JS_Standard_Builtin_Boolean_Prototype = nullptr;
VXObjectBase* JS_Standard_Builtin_Error_Prototype = nullptr;
VXObjectBase* JS_Standard_Builtin_EvalError_Prototype = nullptr;
VXObjectBase* JS_Standard_Builtin_RangeError_Prototype = nullptr;
VXObjectBase* JS_Standard_Builtin_ReferenceError_Prototype = nullptr;
VXObjectBase* JS_Standard_Builtin_SyntaxError_Prototype = nullptr;
VXObjectBase* JS_Standard_Builtin_TypeError_Prototype = nullptr;
VXObjectBase* JS_Standard_Builtin_URIError_Prototype = nullptr;

namespace {

// No flags at all, so such a property is neither configurable nor writable, unlike those added
// with kMethod.
constexpr int kHidden = 0;
constexpr int kMethod = ERV_Configurable | ERV_Writable;

// Slot 0 of a wrapper or error object holds a plain object whose "constructor" is the object
// itself, as function objects keep the prototype of what they construct there.
void FillConstructorSlot(VXObjectBase* obj)
{
    VXObjectBase* holder = JS_NewPlainObject();
    holder->Add("constructor", obj, kMethod);
    GCContextGuard ctx(obj);
    js::StoreCell(obj->InternalGetVXVar(0), js::ObjectValue(holder, kMethod));
}

void SetPrototypeSlot(VXObjectBase* fn, VXObjectBase* proto)
{
    GCContextGuard ctx(fn);
    js::StoreCell(fn->InternalGetVXVar(0), js::ObjectValue(proto, kMethod));
}

CScriptRef* NewFunction(JSNativeFn fn) { return JS_SetupFunction(fn, 0, false); }

// The count is tested first so that args[0] is not read when there is none; Boolean() is therefore
// false.
bool BooleanOfArguments(int argc, RValue* args) { return argc > 0 && JS_ToBoolean(&args[0]); }

// "[[PrimitiveValue]]" of a Boolean receiver; throws the message when this is no Boolean.
RValue* BooleanPrimitive(CInstance* self, const char* message)
{
    VXObjectBase* obj = AsObject(self);
    // The code below counts on JSThrowTypeError not returning, since obj is dereferenced right
    // after.
    if (obj == nullptr || !js::HasClass(obj, "Boolean")) JSThrowTypeError(message);
    RValue* cell = obj->FindValue("[[PrimitiveValue]]");
    // Null means a Boolean object without a usable value, which is no error here: toString then
    // answers "unknown-bool" and valueOf leaves result untouched.
    return cell != nullptr && !js::IsUnset(*cell) ? cell : nullptr;
}

// Meant for number and bool kinds only: whatever is not one of the two integer kinds is read
// through the double member, which means nothing for a value holding a pointer.
bool IsNonZero(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_INT32:
        return v->v32 != 0;
    case VALUE_INT64:
        return v->v64 != 0;
    default:
        return v->val != 0;
    }
}

// The text of a property found along the prototype chain; empty when absent or not convertible.
std::string PropertyText(VXObjectBase* obj, const char* name)
{
    RValue v;
    F_JS_Object_Get(obj, &v, name);
    std::string out;
    if (!js::IsUnset(v)) {
        // Starts as undefined so that releasing it is valid even when the conversion fails and
        // writes nothing. The text is copied into out before s is released.
        RValue s = MakeUndefined();
        int status = F_JS_ToString(&s, &v);
        if (status == JS_OK && KIND_RValue(&s) == VALUE_STRING) out = js::TextOf(s);
        FREE_RValue(&s);
    }
    FREE_RValue(&v);
    return out;
}

}  // namespace

// Drops the pointers only; the objects themselves are not released here. Until setup runs again,
// NativeErrorCall falls back to the general object prototype.
void JS_ForgetErrorObjects()
{
    JS_Standard_Builtin_Boolean_Prototype = nullptr;
    JS_Standard_Builtin_Error_Prototype = nullptr;
    JS_Standard_Builtin_EvalError_Prototype = nullptr;
    JS_Standard_Builtin_RangeError_Prototype = nullptr;
    JS_Standard_Builtin_ReferenceError_Prototype = nullptr;
    JS_Standard_Builtin_SyntaxError_Prototype = nullptr;
    JS_Standard_Builtin_TypeError_Prototype = nullptr;
    JS_Standard_Builtin_URIError_Prototype = nullptr;
}

void F_JSBooleanCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    bool b = BooleanOfArguments(argc, args);
    FREE_RValue(&result);
    result = MakeBool(b);
}

void F_JSBooleanConstruct(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    bool b = BooleanOfArguments(argc, args);
    VXObjectBase* obj = JS_NewPlainObject();
    JS_PrepareObject(obj, JS_Standard_Builtin_Boolean_Prototype, "Boolean");
    RValue prim = MakeBool(b);
    obj->Add("[[PrimitiveValue]]", prim, kHidden);
    FREE_RValue(&result);
    result = js::ObjectValue(obj);
    FillConstructorSlot(obj);
}

void JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    RValue* prim = BooleanPrimitive(self, "Boolean.toString : object is not a Boolean");
    const char* text = prim == nullptr ? "unknown-bool" : IsNonZero(prim) ? "true" : "false";
    FREE_RValue(&result);
    VXCreateString(&result, text);
}

void JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    RValue* prim = BooleanPrimitive(self, "Boolean.valueOf : object is not a Boolean");
    if (prim == nullptr) return;
    // prim points into the receiver's own cell, so the value is read out before result is
    // released.
    bool b = IsNonZero(prim);
    FREE_RValue(&result);
    result = MakeBool(b);
}

void JS_BooleanObjectSetup()
{
    VXObjectBase* proto = JS_NewPlainObject();
    JS_PrepareObject(proto, g_VXJSStandardBuiltInObjectPrototype, "Boolean");
    // The prototype is itself a Boolean holding false, so calling toString or valueOf directly on
    // it passes the check in BooleanPrimitive and gives "false" or false.
    RValue f = MakeBool(false);
    proto->Add("[[PrimitiveValue]]", f, kHidden);
    JS_Standard_Builtin_Boolean_Prototype = proto;
    g_JSBooleanPrototype = proto;
    proto->Add("toString", static_cast<VXObjectBase*>(NewFunction(JS_Boolean_prototype_toString)), kHidden);
    proto->Add("valueOf", static_cast<VXObjectBase*>(NewFunction(JS_Boolean_prototype_valueOf)), kHidden);

    CScriptRef* ctor = NewFunction(F_JSBooleanCall);
    ctor->m_constructFn = F_JSBooleanConstruct;
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), kHidden);
    SetPrototypeSlot(ctor, proto);
    g_pGlobal->Add("Boolean", static_cast<VXObjectBase*>(ctor), kHidden);
}

// Makes an instance of any error kind; name and prototype are what sets the kinds apart. Without
// arguments the message is empty. A null prototype, as before setup, is replaced by the general
// object prototype.
void NativeErrorCall(const char* name, VXObjectBase* prototype, RValue& result, CInstance*, CInstance*, int argc,
                     RValue* args)
{
    const char* message = argc > 0 ? VXGetString(args, 0) : "";
    // The message may live in the nursery: keep a copy before anything else allocates.
    std::string text = message;
    VXObjectBase* err = JS_NewPlainObject();
    // The class is "Error" for every kind, which is what JS_Error_prototype_toString tests; a
    // TypeError is told apart by its "name" and its prototype.
    JS_PrepareObject(err, prototype != nullptr ? prototype : g_VXJSStandardBuiltInObjectPrototype, "Error");
    FREE_RValue(&result);
    result = js::ObjectValue(err);
    err->Add("message", text.c_str(), kHidden);
    err->Add("name", name, kHidden);
    // The interpreter keeps no call stack text of its own.
    err->Add("callstack", "", kHidden);
    FillConstructorSlot(err);
}

void JS_Error_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    if (obj == nullptr || !js::HasClass(obj, "Error")) JSThrowTypeError("NoMessage");
    std::string name = PropertyText(obj, "name");
    std::string message = PropertyText(obj, "message");
    // Name "TypeError" and message "bad" give "TypeError: bad". If either is empty the other
    // stands alone, without the colon.
    std::string text = name.empty() ? message : message.empty() ? name : name + ": " + message;
    FREE_RValue(&result);
    VXCreateString(&result, text.c_str());
}

// Builds one kind's prototype, stores it through where, and links it both ways with its
// constructor. The same function serves as call and construct entry, so TypeError("x") and new
// TypeError("x") both make an error object.
CScriptRef* JS_CreateNativeErrorSetup(const char* name, JSNativeFn function, VXObjectBase** where, VXObjectBase* parent)
{
    VXObjectBase* proto = JS_NewPlainObject();
    *where = proto;
    JS_PrepareObject(proto, parent, "[[Error]]");
    proto->Add("name", name, kMethod);
    proto->Add("message", "", kMethod);
    proto->Add("toString", static_cast<VXObjectBase*>(NewFunction(JS_Error_prototype_toString)), kMethod);

    CScriptRef* ctor = NewFunction(function);
    ctor->m_constructFn = function;
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), kHidden);
    SetPrototypeSlot(ctor, proto);
    return ctor;
}

// Kind supplies both the name text and the prototype pointer, which is read at each call and not
// when the function is registered. A new kind also needs its own pointer, a line in
// JS_ForgetErrorObjects and a row in the table of JS_ErrorObjectSetup.
#define VX_ERROR_KIND(Kind)                                                                              \
    void F_JS##Kind##Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)     \
    {                                                                                                    \
        NativeErrorCall(#Kind, JS_Standard_Builtin_##Kind##_Prototype, result, self, other, argc, args); \
    }
VX_ERROR_KIND(Error)
VX_ERROR_KIND(EvalError)
VX_ERROR_KIND(RangeError)
VX_ERROR_KIND(ReferenceError)
VX_ERROR_KIND(SyntaxError)
VX_ERROR_KIND(TypeError)
VX_ERROR_KIND(URIError)
#undef VX_ERROR_KIND

void JS_ErrorObjectSetup()
{
    struct Kind {
        const char* name;
        JSNativeFn fn;
        VXObjectBase** where;
    };
    // Error has to stay first: its pass through the loop stores the prototype that the later rows
    // take as parent. The rows hold addresses of the pointers because the loop is what fills them.
    const Kind kinds[] = {
        {"Error", F_JSErrorCall, &JS_Standard_Builtin_Error_Prototype},
        {"EvalError", F_JSEvalErrorCall, &JS_Standard_Builtin_EvalError_Prototype},
        {"RangeError", F_JSRangeErrorCall, &JS_Standard_Builtin_RangeError_Prototype},
        {"ReferenceError", F_JSReferenceErrorCall, &JS_Standard_Builtin_ReferenceError_Prototype},
        {"SyntaxError", F_JSSyntaxErrorCall, &JS_Standard_Builtin_SyntaxError_Prototype},
        {"TypeError", F_JSTypeErrorCall, &JS_Standard_Builtin_TypeError_Prototype},
        {"URIError", F_JSURIErrorCall, &JS_Standard_Builtin_URIError_Prototype},
    };
    for (const Kind& k : kinds) {
        VXObjectBase* parent = k.where == &JS_Standard_Builtin_Error_Prototype ? g_VXJSStandardBuiltInObjectPrototype
                                                                               : JS_Standard_Builtin_Error_Prototype;
        CScriptRef* ctor = JS_CreateNativeErrorSetup(k.name, k.fn, k.where, parent);
        g_pGlobal->Add(k.name, static_cast<VXObjectBase*>(ctor), kHidden);
    }
}
