/*
 * Makes plain and function objects for scripts and gives both kinds one preparation: prototype,
 * class tag, extensible flag and default property hooks. The two constructor routines ignore their
 * arguments and return a fresh object from these factories. The factories read the prototype
 * globals on each call, so those must be set before any object that should inherit from them is
 * made.
 */
#include "runner/script/js_object.h"

#include "runner/core/script_ref.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"

VXObjectBase* JS_Standard_Builtin_Function_Prototype = nullptr;
VXObjectBase* g_VXJSStandardBuiltInObjectPrototype = nullptr;
VXObjectBase* g_pKVObject = nullptr;
RValue g_JSObjectConstructor = {{0}, 0, VALUE_UNSET};

void JS_PrepareObject(VXObjectBase* obj, VXObjectBase* proto, const char* classTag)
{
    obj->m_protoObject = proto;
    obj->m_classTag = classTag;
    // Or-ing keeps the flags the object already has.
    obj->m_objFlags |= OBJF_EXTENSIBLE;
    obj->m_getOwnHook = JS_DefaultGetOwnProperty;
    obj->m_deleteHook = JS_DeleteProperty;
    obj->m_defineOwnHook = JS_DefineOwnProperty_Internal;
    // A null prototype leaves no link to report.
    if (proto != nullptr) DeterminePotentialRoot(obj, proto);
}

VXObjectBase* JS_NewPlainObject()
{
    VXObjectBase* obj = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    JS_PrepareObject(obj, g_VXJSStandardBuiltInObjectPrototype, "Object");
    return obj;
}

CScriptRef* JS_NewFunctionObject()
{
    CScriptRef* fn = new CScriptRef(0, VALUE_UNSET);
    JS_PrepareObject(fn, JS_Standard_Builtin_Function_Prototype, "Function");
    return fn;
}

void JS_StandardBuiltInObjectConstructor(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    FREE_RValue(&result);
    result = js::ObjectValue(JS_NewPlainObject());
}

void JS_StandardScriptRefConstructor(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    FREE_RValue(&result);
    result = js::ObjectValue(JS_NewFunctionObject());
}
