// The object model's installs for the lower modules (see js_hooks.h).
#include "runner/script/js_hooks.h"

#include <limits>

#include "runner/core/code_call.h"
#include "runner/core/conversions_object.h"
#include "runner/core/default_hooks.h"
#include "runner/core/gc.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"
#include "runner/core/variable_names.h"
#include "runner/core/weak_ref.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_error.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_math_number.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_text_objects.h"

namespace {

struct Owned {
    RValue v = MakeUnset();
    ~Owned() { FREE_RValue(&v); }
};

void ObjectToNumber(const RValue* obj, RValue* out, bool preserveInt64)
{
    RValue in = *obj;  // a view: ToNumber does not keep or release its argument
    Owned n;
    n.v = MakeUndefined();
    if (F_JS_ToNumber(&n.v, &in, preserveInt64) != JS_OK ||
        (KIND_RValue(&n.v) != VALUE_REAL && KIND_RValue(&n.v) != VALUE_INT64)) {
        *out = MakeReal(std::numeric_limits<double>::quiet_NaN());
        return;
    }
    *out = n.v;
    n.v = MakeUnset();
}

bool ObjectIsCallable(VXObjectBase* obj) { return JS_IsCallable_Object(obj); }

// "toString" as a variable of the object or its prototypes. Structs that compiled code makes
// carry no property hooks, so their cells are read by slot as the variable read does.
void ReadVariable(VXObjectBase* obj, const char* name, RValue* view)
{
    *view = MakeUnset();
    for (VXObjectBase* o = obj; o != nullptr; o = o->m_protoObject) {
        if (o->m_getOwnHook != nullptr) {
            o->m_getOwnHook(o, view, name);
        } else if (o->m_valueMap != nullptr) {
            int slot = Code_Variable_Find_Slot_From_Name(o, name);
            RValue* cell = slot >= 0 ? o->InternalReadVXVar(slot) : nullptr;
            if (cell != nullptr) *view = *cell;
        }
        if (KIND_RValue(view) != VALUE_UNSET) return;
    }
}

void ObjectToStringResult(VXObjectBase* obj, RValue* out)
{
    RValue view;
    ReadVariable(obj, "toString", &view);
    if (!JS_IsCallable(&view)) return;
    Owned fn;
    COPY_RValue(&fn.v, &view);  // the call may overwrite the cell it came from
    *out = MakeUndefined();
    Call_RValue(obj, out, &fn.v, 0, nullptr);
}

void CallDispose(VXObjectBase* obj, RValue* fn)
{
    Owned result;
    result.v = MakeUndefined();
    Call_RValue(obj, &result.v, fn, 0, nullptr);
}

int CallScriptRefFromCompiledCode(CInstance* self, CInstance* other, RValue* result, VXObjectBase* ref, int argc,
                                  RValue* args)
{
    if (ref == nullptr || ref->m_objectKind != OBJKIND_SCRIPTREF) return JS_FAILED;
    return Call_ScriptRef(AsObject(self), AsObject(other), result, static_cast<CScriptRef*>(ref), argc, args);
}

// The full collection at shut-down frees the standard objects; nothing may point at them after.
void ForgetGlobals()
{
    g_pScopeHead = nullptr;
    g_pKVObject = nullptr;
    g_VXJSStandardBuiltInObjectPrototype = nullptr;
    JS_Standard_Builtin_Function_Prototype = nullptr;
    g_JSObjectConstructor = MakeUnset();
    g_JSArrayPrototype = nullptr;
    g_JSNumberPrototype = nullptr;
    g_JSBooleanPrototype = nullptr;
    g_JSStringPrototype = nullptr;
    JS_ForgetErrorObjects();
}

}  // namespace

void JS_GenericObjectConstructor(RValue& value, CInstance*, CInstance*, int, RValue*)
{
    if (KIND_RValue(&value) == VALUE_OBJECT && value.pObj != nullptr)
        JS_PrepareObject(value.pObj, g_VXJSStandardBuiltInObjectPrototype, "Object");
}

void JS_InstallHooks()
{
    g_ObjectConversionHooks.toNumber = ObjectToNumber;
    g_ObjectConversionHooks.isCallable = ObjectIsCallable;
    g_ObjectConversionHooks.toStringResult = ObjectToStringResult;
    ObjectBase_SetDefaultHooks(JS_DefaultGetOwnProperty, JS_DeleteProperty, JS_DefineOwnProperty_Internal);
    g_pfnCallScriptRef = CallScriptRefFromCompiledCode;
    g_pfnGCCallDispose = CallDispose;
    g_pfnGCForgetGlobals = ForgetGlobals;
    g_pfnStructText = F_KVL_Object_prototype_toString;
    g_pfnJSGenericObjectConstructor = JS_GenericObjectConstructor;
    VXObjectBase::ms_regexRelease = JS_RegExpRelease;
    JS_RegisterStandardObjectSetup(JS_STD_ARRAY, JS_ArrayObjectSetup);
    JS_RegisterStandardObjectSetup(JS_STD_MATH, JS_MathObjectSetup);
    JS_RegisterStandardObjectSetup(JS_STD_NUMBER, JS_NumberObjectSetup);
    JS_RegisterStandardObjectSetup(JS_STD_BOOLEAN, JS_BooleanObjectSetup);
    JS_RegisterStandardObjectSetup(JS_STD_ERROR, JS_ErrorObjectSetup);
    JS_RegisterStandardObjectSetup(JS_STD_STRING, JS_StringSetup);
    JS_RegisterStandardObjectSetup(JS_STD_DATE, JS_DateObjectSetup);
    JS_RegisterStandardObjectSetup(JS_STD_REGEXP, JS_RegExpObjectSetup);
}
