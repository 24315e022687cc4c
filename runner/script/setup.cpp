// The standard objects' set-up in its fixed order: Function, the global object, Object, then
// the standard objects of later modules through the registration list.
#include "runner/core/code_call.h"
#include "runner/core/function_table.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_object_natives.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"

#include <limits>

// Builds the script world's base objects and publishes them on g_pGlobal, which must already exist
// when INITIALIZE_JavaScript runs. JS_FunctionSetup makes the function prototype,
// JS_GlobalObjectSetup fills the global object and the kv container from the function, constant
// and variable tables, and JS_ObjectSetup makes the object prototype and hangs the function
// prototype below it. Setups stored earlier through JS_RegisterStandardObjectSetup run last,
// because they build on those prototypes. The steps share their results through global pointers,
// so their order is part of the contract.
VXObjectBase* g_pScopeHead = nullptr;
JSBuiltinTables g_JSBuiltinTables;

namespace {

// Indexed by JSStandardObject, so the setups run in the order of that enumeration and not in the
// order of registration.
void (*g_StandardSetups[JS_STD_COUNT])() = {};

// With no attribute bits set, a property is neither enumerable, configurable nor writable.
constexpr uint32_t kHidden = 0;
constexpr uint32_t kEnumerableOnly = ERV_Enumerable;
constexpr uint32_t kSetupMethod = ERV_Configurable | ERV_Writable;

// The length ends up as the function object's own "length" property, while attrs applies to the
// property on target that refers to the function.
void AddFunction(VXObjectBase* target, const char* name, JSNativeFn fn, int length, uint32_t attrs)
{
    target->Add(name, static_cast<VXObjectBase*>(JS_SetupFunction(fn, length, false)), int(attrs));
}

// The prototype object of a function lives in its slot 0.
void SetPrototypeSlot(VXObjectBase* fn, VXObjectBase* proto)
{
    GCContextGuard ctx(fn);
    RValue value = js::ObjectValue(proto, kSetupMethod);
    js::StoreCell(fn->InternalGetVXVar(0), value);
}

}  // namespace

void JS_RegisterStandardObjectSetup(JSStandardObject which, void (*setup)())
{
    // An index out of range is ignored, and a second registration for the same object replaces the
    // first.
    if (which >= 0 && which < JS_STD_COUNT) g_StandardSetups[which] = setup;
}

// Stands in under names that must exist but have no implementation: a lookup finds a function, and
// only calling it raises the error.
void JS_Global_unimplemented(RValue&, CInstance*, CInstance*, int, RValue*)
{
    JSThrowReferenceError("unimplemented function");
}

void JS_FunctionSetup()
{
    CScriptRef* proto = JS_NewFunctionObject();
    // JS_ObjectSetup later reaches this object through the global pointer to give it its own
    // prototype.
    JS_Standard_Builtin_Function_Prototype = proto;
    proto->m_classTag = "[[Function]]";
    AddFunction(proto, "toString", JS_Function_prototype_toString, 0, kSetupMethod);
    AddFunction(proto, "apply", JS_Function_prototype_apply, 1, kSetupMethod);
    AddFunction(proto, "call", JS_Function_prototype_call, 1, kSetupMethod);
    AddFunction(proto, "bind", JS_Function_prototype_bind, 1, kSetupMethod);
    // The function prototype is itself callable, so it gets a native routine like any other
    // function.
    proto->m_builtin = JS_Function_prototype_Call;
    proto->Add("length", 0, int(kHidden));

    CScriptRef* ctor = JS_SetupFunction(F_JS_Function_constructor, 0, false);
    // The same native serves a plain call and construction, so Function(...) and new Function(...)
    // take one route.
    ctor->m_constructFn = F_JS_Function_constructor;
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), int(kHidden));
    SetPrototypeSlot(ctor, proto);
    g_pGlobal->Add("Function", static_cast<VXObjectBase*>(ctor), int(kHidden));
}

void JS_GlobalObjectSetup()
{
    VXObjectBase* global = g_pGlobal;
    RValue undef = MakeUndefined();
    global->Add("undefined", undef, int(kHidden));
    global->Add("NaN", std::numeric_limits<double>::quiet_NaN(), int(kHidden));
    global->Add("Infinity", std::numeric_limits<double>::infinity(), int(kHidden));
    AddFunction(global, "isNaN", F_JS_IsNaN, 0, kSetupMethod);
    AddFunction(global, "isFinite", F_JS_IsFinite, 0, kSetupMethod);
    AddFunction(global, "parseInt", JS_Global_parseInt, 0, kSetupMethod);
    AddFunction(global, "parseFloat", JS_Global_parseFloat, 0, kSetupMethod);
    for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"})
        AddFunction(global, name, JS_Global_unimplemented, 0, kSetupMethod);
    JS_PrepareObject(global, g_VXJSStandardBuiltInObjectPrototype, "Object");

    // kv is a separate object that holds the built-in functions, constants and variables; the
    // global object refers to it under the name "kv".
    VXObjectBase* kv = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    JS_PrepareObject(kv, g_VXJSStandardBuiltInObjectPrototype, "Object");
    g_pKVObject = kv;

    for (int i = 0; i < the_numb; ++i) {
        const RFunction& rec = the_functions[i];
        AddFunction(kv, rec.f_name, rec.f_routine, rec.f_argnumb, kEnumerableOnly);
    }
    // Both callbacks must be set before the table is read; without them kv simply gets no
    // constants.
    if (g_JSBuiltinTables.constantCount && g_JSBuiltinTables.constant) {
        for (int i = 0, n = g_JSBuiltinTables.constantCount(); i < n; ++i) {
            // Name and value are reset for each entry, so one whose name the callback leaves
            // unfilled is skipped.
            const char* name = nullptr;
            RValue value = MakeUndefined();
            g_JSBuiltinTables.constant(i, &name, &value);
            // A constant named "global" is kept out of kv; the global object gets its own property
            // of that name further down.
            if (name != nullptr && std::strcmp(name, "global") != 0) kv->Add(name, value, int(kEnumerableOnly));
        }
    }
    if (g_JSBuiltinTables.variableCount && g_JSBuiltinTables.variable) {
        for (int i = 0, n = g_JSBuiltinTables.variableCount(); i < n; ++i) {
            const char* name = nullptr;
            JSBuiltinVarFn getter = nullptr, setter = nullptr;
            g_JSBuiltinTables.variable(i, &name, &getter, &setter);
            // Only names on the fixed list become accessors on kv; other variables in the table
            // are passed over.
            if (name != nullptr && isGlobalBuiltinVar(name))
                kv->Add(name, JS_SetupBuiltinProperty(getter, setter), int(kEnumerableOnly));
        }
    }
    global->Add("kv", kv, int(kEnumerableOnly));
    global->Add("global", global, int(kEnumerableOnly));

    // kv goes in behind the scope head, and clearing its own m_poolPrev makes it the end of that
    // chain.
    if (g_pScopeHead != nullptr) g_pScopeHead->m_poolPrev = kv;
    kv->m_poolPrev = nullptr;
}

void JS_ObjectSetup()
{
    VXObjectBase* proto = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    // This object is the root of the prototype chain, so a lookup that climbs the chain ends here.
    proto->m_protoObject = nullptr;
    proto->m_classTag = "[[Object]]";
    proto->m_objFlags |= OBJF_EXTENSIBLE;

    CScriptRef* ctor = JS_SetupFunction(F_JSObjectCall, 0, false);
    g_JSObjectConstructor = js::ObjectValue(ctor);

    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), int(kSetupMethod));
    // Names and natives are paired by index, so both must keep the same order. A missing name
    // would leave a null pointer in the table.
    static const char* const kProtoNames[JS_OBJECT_PROTO_COUNT] = {
        "toString", "toLocaleString", "valueOf", "hasOwnProperty", "isPrototypeOf", "propertyIsEnumerable"};
    for (int i = 0; i < JS_OBJECT_PROTO_COUNT; ++i)
        AddFunction(proto, kProtoNames[i], g_JSObjectPrototypeNatives[i], 0, kSetupMethod);
    JS_PrepareObject(proto, nullptr, "[[Object]]");
    g_VXJSStandardBuiltInObjectPrototype = proto;
    // Needs JS_FunctionSetup to have run. From here on functions also inherit the object
    // prototype's methods.
    JS_Standard_Builtin_Function_Prototype->m_protoObject = proto;

    // JS_SetupFunction gave the constructor length 0; this puts 1 in its place.
    ctor->Add("length", 1, int(kHidden));
    static const struct {
        const char* name;
        int length;
    } kCtorFns[JS_OBJECT_CTOR_COUNT] = {
        {"getPrototypeOf", 1},
        {"getOwnPropertyDescriptor", 2},
        {"getOwnPropertyNames", 1},
        {"create", 2},
        {"defineProperty", 3},
        {"defineProperties", 2},
        {"seal", 1},
        {"freeze", 1},
        {"preventExtensions", 1},
        {"isSealed", 1},
        {"isFrozen", 1},
        {"isExtensible", 1},
        {"keys", 1},
    };
    for (int i = 0; i < JS_OBJECT_CTOR_COUNT; ++i)
        AddFunction(ctor, kCtorFns[i].name, g_JSObjectConstructorNatives[i], kCtorFns[i].length, kSetupMethod);
    // Construction gets its own routine here, apart from F_JSObjectCall, which answers a plain
    // call.
    ctor->m_constructFn = F_JSObjectConstructor_Internal;
    SetPrototypeSlot(ctor, proto);
    g_pGlobal->Add("Object", static_cast<VXObjectBase*>(ctor), int(kHidden));
}

void INITIALIZE_JavaScript()
{
    JS_FunctionSetup();
    JS_GlobalObjectSetup();
    JS_ObjectSetup();
    for (auto setup : g_StandardSetups)
        if (setup != nullptr) setup();
}
