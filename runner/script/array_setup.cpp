// Array.prototype and the Array constructor.
#include "runner/core/script_ref.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_setup.h"

void JS_ArrayObjectSetup()
{
    constexpr int kMethod = ERV_Configurable | ERV_Writable;
    VXObjectBase* proto = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    JS_PrepareObject(proto, g_VXJSStandardBuiltInObjectPrototype, "[[Array]]");
    g_JSArrayPrototype = proto;
    static const struct {
        const char* name;
        JSNativeFn fn;
        int length;
    } kFunctions[] = {
        {"toString", JS_Array_prototype_toString, 0},
        {"toLocaleString", JS_Array_prototype_toLocaleString, 0},
        {"concat", JS_Array_prototype_concat, 1},
        {"join", JS_Array_prototype_join, 0},
        {"pop", JS_Array_prototype_pop, 0},
        {"push", JS_Array_prototype_push, 1},
        {"reverse", JS_Array_prototype_reverse, 0},
        {"shift", JS_Array_prototype_shift, 0},
        {"slice", JS_Array_prototype_slice, 2},
        {"sort", JS_Array_prototype_sort, 1},
        {"splice", JS_Array_prototype_splice, 2},
        {"unshift", JS_Array_prototype_unshift, 1},
        {"indexOf", JS_Array_prototype_indexOf, 1},
        {"lastIndexOf", JS_Array_prototype_lastIndexOf, 1},
        {"every", JS_Array_prototype_every, 1},
        {"some", JS_Array_prototype_some, 1},
        {"forEach", JS_Array_prototype_forEach, 1},
        {"map", JS_Array_prototype_map, 1},
        {"filter", JS_Array_prototype_filter, 1},
        {"reduce", JS_Array_prototype_reduce, 1},
        {"reduceRight", JS_Array_prototype_reduceRight, 1},
    };
    for (const auto& f : kFunctions)
        proto->Add(f.name, static_cast<VXObjectBase*>(JS_SetupFunction(f.fn, f.length, false)), kMethod);

    CScriptRef* ctor = JS_SetupFunction(F_JSArrayCall, 0, false);
    ctor->m_constructFn = F_JSArrayCall;
    ctor->Add("isArray", static_cast<VXObjectBase*>(JS_SetupFunction(F_JS_Array_isArray, 0, false)), 0);
    {
        GCContextGuard ctx(ctor);
        js::StoreCell(ctor->InternalGetVXVar(0), js::ObjectValue(proto, 0));
    }
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), 0);
    g_pGlobal->Add("Array", static_cast<VXObjectBase*>(ctor), 0);
}
