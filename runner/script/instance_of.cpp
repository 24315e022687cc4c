// instanceof, HasInstance and typeof.
#include "runner/core/code_call.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_throw.h"

#include "runner/core/strings.h"

int HasInstance(VXObjectBase* fn, RValue* value)
{
    if (!js::IsObject(*value) || value->pObj == nullptr) return 0;
    RValue* protoCell = fn->InternalReadVXVar(0);
    if (protoCell == nullptr || !js::IsObject(*protoCell) || protoCell->pObj == nullptr) return 2;
    for (VXObjectBase* o = value->pObj->m_protoObject; o != nullptr; o = o->m_protoObject)
        if (o == protoCell->pObj) return 1;
    return 0;
}

void F_JSInstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue rhs = argc > 0 ? args[0] : MakeUnset();
    RValue lhs = argc > 1 ? args[1] : MakeUnset();
    if (js::IsUnset(lhs)) JSThrowReferenceError("lhs of instanceof does not exist");
    if (js::IsUnset(rhs)) JSThrowReferenceError("rhs of instanceof does not exist");
    FREE_RValue(&result);
    result = MakeBool(false);
    if (!js::IsObject(rhs)) JSThrowTypeError("Trying to look for instances of something which isn't an object");
    if (rhs.pObj == nullptr) return;
    if (rhs.pObj->m_objectKind != OBJKIND_SCRIPTREF)
        JSThrowTypeError("Trying to find instances of something which isn't a function (2)");
    CScriptRef* fn = static_cast<CScriptRef*>(rhs.pObj);
    if (fn->m_hasInstanceHook == nullptr)
        JSThrowTypeError("Trying to find instances of something which isn't a function (1)");
    int answer = HasInstance(fn, &lhs);
    if (answer == 2) JSThrowTypeError("Left-hand side of instanceof is not an object");
    result.val = answer == 1 ? 1.0 : 0.0;
}

const char* JS_TypeofText(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
        return "number";
    case VALUE_STRING:
        return "string";
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
        return "undefined";
    case VALUE_OBJECT:
        return v->pObj != nullptr && v->pObj->m_objectKind == OBJKIND_SCRIPTREF ? "function" : "object";
    case VALUE_NULL:
        return "object";
    case VALUE_BOOL:
        return "boolean";
    default:
        return "[[unknown]]";
    }
}

void F_JSTypeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue v = argc > 0 ? args[0] : MakeUnset();
    VXCreateString(&result, JS_TypeofText(&v));
}
