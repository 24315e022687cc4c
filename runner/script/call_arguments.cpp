// The Arguments object of a call.
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"

void CreateArgumentsObject(RValue* result, CScriptRef* fn, int argc, RValue* args, bool strict)
{
    VXObjectBase* obj = JS_NewPlainObject();
    FREE_RValue(result);
    *result = js::ObjectValue(obj);
    GCContextGuard ctx(obj);
    obj->m_getOwnHook = JS_Argument_Get;
    obj->m_classTag = "Arguments";
    obj->Add("length", argc, ERV_Configurable | ERV_Writable);

    int len = 0;
    RValue found;
    JS_GetProperty(fn, &found, "length");
    if (KIND_RValue(&found) == VALUE_REAL && found.val > 0 && found.val < 65536) len = int(found.val);
    unsigned size = unsigned(len > argc ? len : argc);
    VXObjectBase* store = VXObjectBase::Alloc(size, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
    RValue* storeCell = obj->InternalGetVXVar(1);
    FREE_RValue(storeCell);
    *storeCell = js::ObjectValue(store);
    DeterminePotentialRoot(obj, store);
    {
        GCContextGuard storeCtx(store);
        for (int i = 0; i < argc; ++i) {
            RValue* cell = store->InternalGetVXVar(i);
            js::StoreCell(cell, args[i]);
            cell->flags = ERV_Default;
        }
    }
    if (!strict) {
        RValue callee = js::ObjectValue(fn, ERV_Configurable | ERV_Writable);
        JS_DefineOwnProperty(obj, "callee", &callee, false);
    }
}
