#include "runner/script/js_builtins.h"

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/with_iterator.h"
#include "runner/script/js_call.h"
#include "runner/script/js_exceptions.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_iterator.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

namespace {

void ResultObject(RValue& result, VXObjectBase* obj)
{
    FREE_RValue(&result);
    result = js::ObjectValue(obj);
}

void F_JSPrint(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || dbg_csol == nullptr) return;
    dbg_csol->Output("%s", VXGetString(args, 0));
}

void F_JSError(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    VXErrorC(argc > 0 ? VXGetString(args, 0) : "");
}

void F_JSDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc > 0) {
        FREE_RValue(&args[0]);
        args[0] = MakeUndefined();
    }
    FREE_RValue(&result);
}

void F_JSThis(RValue& result, CInstance* self, CInstance*, int, RValue*) { ResultObject(result, AsObject(self)); }
void F_JSOther(RValue& result, CInstance*, CInstance* other, int, RValue*) { ResultObject(result, AsObject(other)); }
void F_JSGlobal(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultObject(result, g_pGlobal); }
void F_JSGlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultObject(result, g_pScopeHead); }
void F_JSNullObject(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultObject(result, nullptr); }

void F_JSNull(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    FREE_RValue(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_NULL;
}

void F_JSGetInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    int id = argc > 0 ? VXGetInt32(args, 0) : -4;
    ResultObject(result, VXKVL_GetObject(self, other, id));
}

// "@@NewKVLArray@@": a script array of the arguments, as an array literal of compiled code.
void NewKVLArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    result.pRefArray = ARRAY_RefAlloc();
    result.kind = VALUE_ARRAY;
    for (int i = argc - 1; i >= 0; --i) COPY_RValue(ARRAY_LVAL_RValue(&result, i), &args[i]);
}

void NewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    JS_NewArrayOfValues(&result, argc, args);
}

void F_JSNewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = JS_NewPlainObject();
    ResultObject(result, obj);
    GCContextGuard ctx(obj);
    for (int i = 0; i + 1 < argc; i += 2) {
        if (KIND_RValue(&args[i]) != VALUE_STRING) continue;
        RValue* cell = obj->FindOrAllocValue(js::TextOf(args[i]));
        js::StoreCell(cell, args[i + 1]);
        cell->flags = ERV_Default;
    }
}

void F_JSNewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* acc = JS_NewAccessorObject();
    ResultObject(result, acc);
    GCContextGuard ctx(acc);
    // Setter first, then getter: the order the compiler emits them in.
    const int from[2] = {1, 0};
    for (int slot = 0; slot < 2; ++slot) {
        int a = from[slot];
        if (a >= argc || !js::IsObject(args[a]) || args[a].pObj == nullptr) continue;
        RValue* cell = acc->InternalGetVXVar(slot);
        cell->pObj = args[a].pObj;
        cell->flags = 0;
        cell->kind = VALUE_ACCESSOR;
        DeterminePotentialRoot(acc, args[a].pObj);
    }
}

}  // namespace

VXObjectBase* VXKVL_GetObject(CInstance* self, CInstance* other, int id)
{
    SWithIterator it;
    VXObjectBase* s = AsObject(self);
    VXObjectBase* o = AsObject(other);
    RValue target = MakeReal(id);
    VXObjectBase* found = nullptr;
    if (VXKVL_NewWithIterator(&it, &s, &o, target) > 0 && VXKVL_WithIteratorNext(&it, &s)) found = s;
    VXKVL_DeleteWithIterator(&it, &s, &o);
    return found;
}

void InitJavaScriptFunctions()
{
    Function_Add("$PRINT", F_JSPrint, 1, false);
    Function_Add("$FAIL", F_JSError, 1, false);
    Function_Add("$ERROR", F_JSError, 1, false);
    Function_Add("ERROR", F_JSError, 1, false);
    Function_Add("testFailed", F_JSError, 1, false);
    Function_Add("@@typeof@@", F_JSTypeof, 1, false);
    Function_Add("@@new@@", F_JSNew, 1, false);
    Function_Add("@@delete@@", F_JSDelete, 1, false);
    Function_Add("@@try_hook@@", F_JSTryHook, 2, false);
    Function_Add("@@try_unhook@@", F_JSTryUnHook, 0, false);
    Function_Add("exception_unhandled_handler", F_ExceptionUnhandledHandler, 1, false);
    Function_Add("@@throw@@", F_JSThrow, 1, false);
    Function_Add("@@finish_catch@@", F_JSFinishCatch, 0, false);
    Function_Add("@@finish_finally@@", F_JSFinishFinally, 0, false);
    Function_Add("@@script_ref@@", F_JSScriptRef, 0, false);
    Function_Add("@@instanceof@@", F_JSInstanceOf, 2, false);
    Function_Add("@@This@@", F_JSThis, 0, false);
    Function_Add("@@Null@@", F_JSNull, 0, false);
    Function_Add("@@NullObject@@", F_JSNullObject, 0, false);
    Function_Add("@@Other@@", F_JSOther, 0, false);
    Function_Add("@@Global@@", F_JSGlobal, 0, false);
    Function_Add("@@GetInstance@@", F_JSGetInstance, 1, false);
    Function_Add("@@GlobalScope@@", F_JSGlobalScope, 0, false);
    Function_Add("@@NewKVLArray@@", NewKVLArray, 0, false);
    Function_Add("@@NewArray@@", NewArray, 0, false);
    Function_Add("@@NewObject@@", F_JSNewObject, 0, false);
    Function_Add("@@NewKVLObject@@", F_JSNewKVLObject, 0, false);
    Function_Add("@@NewProperty@@", F_JSNewProperty, 0, false);
    Function_Add("@@CopyStatic@@", F_CopyStatic, 1, false);
    Function_Add("@@ForInIterator@@", F_JSForInIterator, 0, false);
    Function_Add("@@ForInIteratorGetNext@@", F_JSForInIteratorGetNext, 0, false);
    Function_Add("@@ForInIteratorDelete@@", F_JSForInIteratorDelete, 0, false);
}
